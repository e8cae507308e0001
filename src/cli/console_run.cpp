/*
 * Runs one console conversion and turns how it ended into an exit status. ConversionRun takes the
 * settings and job that the command line filled and checks the inputs, the output folder, the
 * format and each setting group in a fixed order, echoing each value when the log level is DEBUG.
 * It then collects the files and hands them to a batch run, whose callbacks print progress and the
 * failure of each file. The records carry the inputs and batch options in and the converted count
 * out. RunConsoleConversion turns any exception into one error line and the failed-file status.
 */
#include "cli/console_run.h"

#include <chrono>
#include <charconv>
#include <functional>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "cli/progress_line.h"
#include "engine/formats.h"
#include "engine/batch_inputs.h"
#include "engine/batch_run.h"
#include "engine/input_files.h"
#include "platform/path_checks.h"
#include "platform/paths.h"
#include "platform/watermark_font.h"
#include "settings/font_flags.h"
#include "settings/keywords.h"
#include "text/ascii.h"
#include "text/placeholders.h"

namespace kelvaro::cli {

namespace {

std::string number(int64_t value) { return std::to_string(value); }

std::string twoDecimals(float value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  // to_chars writes no terminator, so the text runs up to the returned end pointer: 2.2f gives
  // "2.20".
  return std::string(buffer, end.ptr);
}

template <typename Code>
std::string keyword(KeywordTable table, Code code) {
  // Maps an enum value to its keyword text for the echo lines.
  return CodeToKeyword(table, CodeOf(code));
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// Everything up to and including the last separator; empty without one.
std::string folderPart(const std::string& path) {
  // Either separator counts: "in/a.jpg" gives "in/".
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

using Echo = std::pair<const char*, std::string>;

// One conversion: it keeps references to the records and the console, and fills its own file list
// and counters during import and convert.
class ConversionRun {
 public:
  // The console and status are borrowed, and status may be null; debug is decided once, from the
  // log level the "-d" option sets.
  ConversionRun(bool quiet, ConsoleRecords& records, platform::Console& console,
                TerminalStatus* status)
      : quiet_(quiet),
        debug_(records.job.logLevel == "DEBUG"),
        s_(records.settings),
        job_(records.job),
        records_(records),
        console_(console),
        status_(status) {}

  // Returns kStatusRefused when a check or the import refuses, kStatusConverted when every added
  // file was converted or skipped, and kStatusFileFailed otherwise.
  int run(const std::string& programTitle) {
    if (!quiet_) {
      say(programTitle);
      say(noticeLine());
      say(kVendorWebAddress);
      say(" ");
      say(text("General", "Preparing"));
    }
    // The checks run in this order and stop at the first failure, so only one error line is
    // printed; checkOutputFolder relies on the inputFile that checkInput sets.
    if (!checkInput() || !checkOutputFolder() || !checkFormat() || !checkTransform() ||
        !checkAdjustment()) {
      return kStatusRefused;
    }
    echoFrame();
    if (!checkWatermark()) return kStatusRefused;
    echoAdvanced();

    job_.outputBpp = s_.Output.psdBpp;
    // A depth of 0 sets autoBpp to 1; any other depth sets it to 0.
    job_.autoBpp = s_.Output.psdBpp == 0 ? 1 : 0;
    if (!quiet_) say(text("General", "Importing"));
    if (!import()) return kStatusRefused;
    // A photo the walk found and could not reach is one of the run, failed.
    const int added = static_cast<int>(files_.size() + unreachedPhotos_);
    if (!quiet_) {
      say(text::FillPlaceholders(text("Msg", "Import complete"), number(added)));
      if (repeated_ > 0) say("Files already listed: " + number(static_cast<int64_t>(repeated_)));
    }
    // With nothing added but an unreached folder, the run goes on to report "not complete" and the
    // failed status instead of "Empty input files".
    if (added == 0 && !unreachedFolder_) {
      say(text("Msg", "Conversion is not complete"));
      say(text("Msg", "Empty input files"));
      return kStatusRefused;
    }
    if (!quiet_) say(text("General", "Converting"));
    // When only unreached photos were counted, no batch runs: 2 unreached photos and no files give
    // added 2 and converted 0.
    const int32_t converted = files_.empty() ? 0 : convert();
    // Skipped files count as done, so a run where every PSD already existed still reports
    // completion.
    if (converted + skipped_ != 0) {
      if (!quiet_) {
        say(text("Msg", "Conversion complete"));
        std::string summary = text::FillPlaceholders(text("Msg", "Files converted"),
                                                     number(converted), number(added));
        if (skipped_ != 0) {
          summary += ", " + text::FillPlaceholders(text("General", "Files skipped"),
                                                   number(skipped_),
                                                   text("General", "Skipped PSD exists"));
        }
        say(summary);
      }
    } else {
      say(text("Msg", "Conversion is not complete"));
    }
    // The batch only borrowed a raw pointer to the font, and it has ended by now.
    font_.reset();
    // Added 5, converted 3 and skipped 2 give kStatusConverted; an unreached folder still makes it
    // kStatusFileFailed.
    return converted + skipped_ == added && !unreachedFolder_ ? kStatusConverted
                                                              : kStatusFileFailed;
  }

 private:
  void say(std::string_view line) { console_.printLine(line); }
  // Prints only in a DEBUG run.
  void echo(std::string_view label, std::string_view value) {
    if (debug_) say(std::string(label) + std::string(value));
  }
  void echo(const std::vector<Echo>& lines) {
    for (const auto& [label, value] : lines) echo(label, value);
  }
  // Returns false so that a check can end with return fail(...).
  bool fail(std::string_view message) {
    say("Error: " + std::string(message));
    return false;
  }
  std::string text(std::string_view group, std::string_view key) {
    return records_.strings.LocalizedString(group, key);
  }

  static std::string noticeLine() {
    std::string line = kDefaultWatermarkText;
    const std::string copyright = "\xC2\xA9";
    for (size_t at = line.find(copyright); at != std::string::npos;
         at = line.find(copyright, at + 3)) {
      line.replace(at, copyright.size(), "(c)");
    }
    return line;
  }

  // A folder is an input of its own; any other input is a file by the
  // rules of a single file: it has an extension, exists and holds bytes. A
  // folder named like a photo ("x.jpg") is refused as the file it claims to be.
  bool checkInput() {
    // With no input given, the job's base folder becomes the only input.
    if (inputs_.empty()) inputs_.push_back(job_.inputBaseFolder);
    for (const std::string& input : inputs_) {
      echo("Input: ", input);
      const std::string extension = PathExtension(input);
      if (platform::IsFolder(input) && !engine::HasAcceptedExtension(input)) continue;
      // A name without an extension, or a file that is missing or empty, refuses the run; the base
      // folder is cleared on this path too.
      if (extension.empty() || !platform::IsNonEmptyRegularFile(input)) {
        job_.inputBaseFolder.clear();
        return fail("Invalid input file");
      }
    }
    // The first input decides the default output folder below.
    job_.inputFile = inputs_.front();
    job_.inputBaseFolder.clear();
    return true;
  }

  bool checkOutputFolder() {
    // Recorded before the default fills the folder, so convert still knows that no output folder
    // was given.
    besideEachFile_ = job_.outputFolder.empty();
    if (job_.outputFolder.empty()) job_.outputFolder = folderPart(job_.inputFile);
    echo("Output: ", job_.outputFolder);
    // Any folder text beginning with ".." is refused, for example "../out".
    if (job_.outputFolder.starts_with("..")) return fail("Incorrect output folder");
    job_.outputFolder =
        ResolveOutputFolder(std::move(job_.outputFolder), platform::WorkingFolder());
    if (!platform::IsFolder(job_.outputFolder)) return fail("Invalid output folder");
    return true;
  }

  bool checkFormat() {
    // An empty format takes the first entry of the engine's output list.
    if (job_.outputFormat.empty()) job_.outputFormat = engine::OutputFormatList().front();
    echo("Conversion: ", job_.outputFormat);
    if (!IsValidConversion(job_.outputFormat)) return fail("Invalid conversion type");
    echo("PSD BPP: ", number(s_.Output.psdBpp));
    // The depth is checked against the engine's allowed depths for "psd".
    if (!engine::IsAllowedDepth("psd", s_.Output.psdBpp)) return fail("Invalid psd-bpp value");
    return true;
  }

  // Only a resize width or height of 0 can refuse here; rotation and flip are only echoed.
  bool checkTransform() {
    const RotationSettings& r = s_.Transform.rotation;
    if (r.doImageRotation == 1) {
      echo({{"Image Rotation Type: ", keyword(KeywordTable::RotationType, r.imageRotationType)},
            {"Image Rotation: ", number(r.imageRotation)},
            {"Image Rotation Back Color: ", r.imageRotationBackColor}});
    }
    const ResizeSettings& z = s_.Transform.resize;
    if (z.doImageResize == 1) {
      echo("Width: ",
           number(z.imageWidth) + " " + keyword(KeywordTable::SizeUnit, z.imageWidthUnit));
      if (z.imageWidth == 0) return fail("Invalid width value");
      echo("Height: ",
           number(z.imageHeight) + " " + keyword(KeywordTable::SizeUnit, z.imageHeightUnit));
      if (z.imageHeight == 0) return fail("Invalid height value");
      echo({{"Keep Aspect Ratio: ", number(z.keepAspectRatio)},
            {"Image Resize Type: ", keyword(KeywordTable::ResizeType, z.imageResizeType)},
            {"Image Resize Algorithm: ",
             keyword(KeywordTable::ResizeAlgorithm, z.imageResizeAlgorithm)}});
    }
    const FlipSettings& f = s_.Transform.flip;
    echo({{"Flip Horizontal: ", number(f.doImageFlipHorizontal)},
          {"Flip Vertical: ", number(f.doImageFlipVertical)}});
    return true;
  }

  bool checkAdjustment() {
    const ColorCorrectionSettings& a = s_.Adjustment.correction;
    if (a.doImageColorCorrection == 1) {
      echo("Brightness: ", number(a.imageBrightness));
      // Both bounds are included: -100 and 100 pass, 101 refuses.
      if (a.imageBrightness < -100 || a.imageBrightness > 100) {
        return fail("Invalid brightness value");
      }
      echo("Contrast: ", number(a.imageContrast));
      if (a.imageContrast < -100 || a.imageContrast > 100) return fail("Invalid contrast value");
      echo("Gamma: ", twoDecimals(a.imageGamma));
      // Written so that NaN, which compares false with everything, fails too.
      if (!(a.imageGamma >= 0.01f && a.imageGamma <= 9.99f)) return fail("Invalid gamma value");
      echo("Invert: ", number(a.imageInvert));
    }
    // Greyscale, threshold and dither are echoed only; nothing in them refuses the run.
    echo("Greyscale: ", number(s_.Adjustment.greyscale.doImageGreyscale));
    const ThresholdSettings& t = s_.Adjustment.threshold;
    if (t.doImageThreshold == 1) echo("Image Threshold: ", number(t.imageThreshold));
    const DitherSettings& d = s_.Adjustment.dither;
    if (d.doImageDither == 1) {
      echo("Image Dithering Algorithm: ",
           keyword(KeywordTable::DitherAlgorithm, d.imageDitherAlgorithm));
    }
    return true;
  }

  void echoFrame() {
    const FrameSettings& f = s_.Frame;
    echo("Frame: ", keyword(KeywordTable::FrameType, f.doFrame));
    // Only a solid frame has sides and colors to echo.
    if (f.doFrame != FrameType::Solid) return;
    echo({{"Frame left: ", number(f.solidLeft)},
          {"Frame right: ", number(f.solidRight)},
          {"Frame top: ", number(f.solidTop)},
          {"Frame bottom: ", number(f.solidBottom)},
          {"Frame left color: ", f.solidLeftColor},
          {"Frame right color: ", f.solidRightColor},
          {"Frame top color: ", f.solidTopColor},
          {"Frame bottom color: ", f.solidBottomColor},
          {"Frame opacity: ", number(f.solidOpacity)}});
  }

  // Where the stamp goes; the text and the picture stamp each have their
  // own fields for it.
  void echoPlacement(Boundary boundary, Position position, int32_t x, int32_t y,
                     int32_t rotation, SizeMode size) {
    echo({{"Watermark boundary: ", keyword(KeywordTable::Boundary, boundary)},
          {"Watermark position: ", keyword(KeywordTable::Position, position)},
          {"Watermark offset (x/y): ", number(x) + "/" + number(y)},
          {"Watermark rotation: ", number(rotation)},
          {"Watermark size/mode: ", keyword(KeywordTable::SizeMode, size)}});
  }

  // Only a text watermark whose font fails to load, or an image watermark whose file is missing or
  // empty, refuses the run. The font is loaded here, before any import, and kept in font_ so the
  // batch can borrow it.
  bool checkWatermark() {
    const WatermarkSettings& w = s_.Watermark;
    echo("Watermark: ", keyword(KeywordTable::WatermarkType, w.doWatermark));
    if (w.doWatermark == WatermarkType::Text) {
      echo({{"Watermark text: ", w.text},
            {"Watermark font: ", w.font},
            {"Watermark font size: ", number(w.fontSize)},
            {"Watermark font leading: ", number(w.fontLeading)},
            {"Watermark font color: ", w.fontColor},
            {"Watermark font style: ", keyword(KeywordTable::FontStyle, w.fontStyle)},
            {"Watermark font effect: ", keyword(KeywordTable::FontEffect, w.fontEffect)},
            {"Watermark text antialiasing: ", number(w.textAntialiasing)},
            {"Watermark text alignment: ", keyword(KeywordTable::TextAlignment, w.textAlignment)},
            {"Watermark text padding: ", number(w.textPadding)},
            {"Watermark text opacity: ", number(w.textOpacity)},
            {"Watermark background color: ", w.backColor},
            {"Watermark background opacity: ", number(w.backOpacity)}});
      echoPlacement(w.textBoundary, w.textPosition, w.textXOffset, w.textYOffset,
                    w.textRotation, w.textSize);
      font_ = LoadWatermarkFont(w);
      if (!font_) return fail("Invalid watermark font");
    } else if (w.doWatermark == WatermarkType::Image) {
      echo({{"Watermark image: ", w.image},
            {"Watermark greyscale: ", number(w.imageGreyscale)},
            {"Watermark opacity: ", number(w.imageOpacity)}});
      echoPlacement(w.imageBoundary, w.imagePosition, w.imageXOffset, w.imageYOffset,
                    w.imageRotation, w.imageSize);
      if (!platform::IsNonEmptyRegularFile(w.image)) return fail("Invalid watermark image");
    }
    return true;
  }

  void echoAdvanced() {
    const AdvancedSettings& a = s_.Advanced;
    echo({{"Filename Mask: ", a.filenameMask},
          {"File Timestamp: ", keyword(KeywordTable::FileTimestamp, a.fileTimestamp)}});
    // The custom timestamp is echoed only when the Custom choice uses it.
    if (a.fileTimestamp == FileTimestamp::Custom) {
      echo("Custom Timestamp: ", number(a.customTimestamp));
    }
    echo({{"Keep Subfolders: ", number(a.keepSubfolders)},
          {"Strip Location: ", number(a.stripLocation)},
          {"Strip Metadata: ", number(a.stripMetadata)},
          {"When PSD Exists: ", keyword(KeywordTable::ExistingPsd, a.whenPsdExists)}});
  }

  // The files of the run; false after the error line of a folder without
  // a photo (or an input gone since it was checked).
  bool import() {
    std::vector<std::string> inputs;
    for (const std::string& input : inputs_) {
      const std::string extension = text::AsciiLower(PathExtension(input));
      // Inputs ending in "txt" or "lst", in any case, are left out of what is collected.
      if (extension != "txt" && extension != "lst") inputs.push_back(input);
    }
    // Folders are walked recursively only when the batch options ask for it.
    engine::CollectedInputs collected = engine::CollectInputs(inputs, records_.batch.recursive);
    switch (collected.problem) {
      case engine::InputProblem::None:
        break;
      case engine::InputProblem::Missing:
        return fail("Invalid input file");
      case engine::InputProblem::NoPhoto:
        return fail("Invalid input folder");
    }
    files_ = std::move(collected.files);
    repeated_ = collected.repeated;
    // Each unreached path gets its own line on standard error; a folder marks the whole run
    // failed, and a photo counts as one failed file.
    for (const engine::Unreached& unreached : collected.unreached) {
      console_.printErrorLine(program_ + ": " + unreached.path + ": " +
                              engine::DescribeUnreached(unreached));
      if (unreached.folder) {
        unreachedFolder_ = true;
      } else {
        ++unreachedPhotos_;
      }
    }
    return true;
  }

  void tellFailure(const engine::BatchFile& file, const engine::BatchFileResult& result) {
    const std::string head = program_ + ": " + file.path + ": ";
    // A converted file is reported only when its data ended early.
    if (result.converted) {
      if (result.endedEarly) {
        console_.printErrorLine(head + "warning: the data ends early; the rest of the picture "
                                "is grey");
      }
      return;
    }
    console_.printErrorLine(head + engine::DescribeFailure(result));
  }

  // Sets up the batch, runs it and records the count. A fault outside the files is rethrown, and
  // RunConsoleConversion reports it.
  int32_t convert() {
    engine::BatchRun batch(s_, job_, files_);
    if (besideEachFile_) {
      // Without "-o" each output goes beside its own file.
      for (const engine::BatchFile& file : files_) {
        // Pushed in files_ order, so entry k is the output folder of files_[k].
        batch.outputFolders.push_back(
            ResolveOutputFolder(folderPart(file.path), platform::WorkingFolder()));
      }
    }
    // A jobs value of 0 or less uses every available processor.
    batch.jobs = records_.batch.jobs > 0 ? static_cast<unsigned>(records_.batch.jobs)
                                         : engine::AvailableProcessors();
    // Nobody answers a question here: asking replaces, as the design always did.
    batch.skipExisting = s_.Advanced.whenPsdExists == ExistingPsd::Skip;
    batch.font = font_.get();
    // A batch on a terminal shows how far it is on standard error; a quiet
    // run shows nothing but its errors.
    TerminalStatus* status = status_;
    // The progress line appears only in a run that is not quiet, has at least 2 files and writes
    // to a terminal; a single file shows none.
    if (status && (quiet_ || files_.size() < 2 || !status->onTerminal())) status = nullptr;
    const auto started = std::chrono::steady_clock::now();
    // Every line printed during the batch goes through the status when there is one, and straight
    // to the console otherwise.
    const auto printAround = [status](const std::function<void()>& print) {
      if (status) status->around(print);
      else print();
    };
    // Captures printAround by reference, which holds because RunBatch returns before convert does.
    batch.printLine = [this, &printAround](std::string_view line) {
      printAround([&] { say(line); });
    };
    batch.onStart = [this, status, started](size_t index) {
      if (!status) return;
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - started);
      const std::string& path = files_[index].path;
      // With no "/" in the path, npos + 1 wraps to 0 and the whole path is the name.
      const std::string name = path.substr(path.find_last_of('/') + 1);
      status->show(FormatProgressLine(index, files_.size(), name,
                                      EstimateMsLeft(index, files_.size(), elapsed.count()),
                                      status->width()));
    };
    // Skipped files are counted here; skipped files and clean conversions print nothing.
    batch.onDone = [this, &printAround](size_t index, const engine::BatchFileResult& result) {
      if (result.skipped) ++skipped_;
      if (result.skipped || (result.converted && !result.endedEarly)) return;  // nothing to tell
      printAround([&] { tellFailure(files_[index], result); });
    };
    const int32_t converted = engine::RunBatch(batch);
    // The status is cleared before any fault is rethrown, so the final lines stand on their own.
    if (status) status->clear();
    // What ended the run outside any one file is told as the whole run's end.
    if (batch.fault) std::rethrow_exception(batch.fault);
    records_.progress.convertedCount = converted;
    // fileIndex is set to the total number of files.
    records_.progress.fileIndex = static_cast<int32_t>(files_.size());
    return converted;
  }

  const bool quiet_;
  const bool debug_;
  const Settings& s_;
  engine::Job& job_;
  ConsoleRecords& records_;
  platform::Console& console_;
  TerminalStatus* const status_;
  std::unique_ptr<platform::WatermarkFont> font_;
  // records_ is declared above, so it is already bound when this copy is made.
  std::vector<std::string> inputs_ = records_.inputs;
  // The prefix of each error line about a file.
  const std::string program_ = platform::ProgramFileStem();
  bool besideEachFile_ = false;
  std::vector<engine::BatchFile> files_;
  int32_t skipped_ = 0;  // files whose PSD existed, skipped as asked
  // Inputs that the collection listed more than once.
  size_t repeated_ = 0;
  size_t unreachedPhotos_ = 0;
  bool unreachedFolder_ = false;
};

}  // namespace

int RunConsoleConversion(bool quiet, const std::string& programTitle, ConsoleRecords& records,
                         platform::Console& console, TerminalStatus* status) {
  // The run's own memory is given back by now, so these lines can be made;
  // should even that fail, the words go out without the program's name.
  const auto end = [&](std::string_view words) {
    try {
      console.printErrorLine(platform::ProgramFileStem() + ": " + std::string(words));
      console.printLine(records.strings.LocalizedString("Msg", "Conversion is not complete"));
    } catch (...) {
      console.printErrorLine(words);
    }
    return kStatusFileFailed;
  };
  try {
    return ConversionRun(quiet, records, console, status).run(programTitle);
  } catch (const std::bad_alloc&) {
    return end("out of memory");
  } catch (const std::exception& error) {
    const std::string_view what = error.what();
    std::string words = "the run ended early";
    // An exception with empty text leaves just "the run ended early".
    if (!what.empty()) words.append(": ").append(what);
    return end(words);
  } catch (...) {
    return end("the run ended early");
  }
}

bool IsValidConversion(std::string_view text) {
  for (const std::string& format : engine::OutputFormatList()) {
    // An exact, case-sensitive match against the engine's output formats.
    if (format == text) return true;
  }
  return false;
}

std::string PathExtension(std::string_view path) {
  const size_t dot = path.rfind('.');
  // A name without a dot, or a dot that starts the name, has no extension: "dir/.x" and ".hidden"
  // give "".
  if (dot == std::string_view::npos || dot == 0 || isSeparator(path[dot - 1])) return {};
  const std::string_view after = path.substr(dot + 1);
  // A space or separator after the dot means that dot belongs to a folder or another part:
  // "my.folder/file" gives "". The case of the extension is kept.
  if (after.find_first_of(" /\\") != std::string_view::npos) return {};
  return std::string(after);
}

std::string ResolveOutputFolder(std::string folder, const std::string& workingFolder) {
  if (!folder.starts_with('/')) {
    if (folder.starts_with("./")) folder.erase(0, 2);
    // The working folder ends in "/": "./out" with "/home/u/" gives "/home/u/out/".
    folder = workingFolder + folder;
  }
  // "/tmp" becomes "/tmp/", so file names can be appended directly.
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

}  // namespace kelvaro::cli
