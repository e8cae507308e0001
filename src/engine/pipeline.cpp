#include "engine/pipeline.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <FreeImage.h>

#include "engine/adjust.h"
#include "engine/bitmap.h"
#include "engine/exif_strip.h"
#include "engine/frame.h"
#include "engine/input_bytes.h"
#include "engine/jpeg_guard.h"
#include "engine/naming.h"
#include "engine/photo_blocks.h"
#include "engine/photo_metadata.h"
#include "engine/psd_resources.h"
#include "engine/psd_writer.h"
#include "engine/transforms.h"
#include "engine/upright.h"
#include "engine/watermark.h"
#include "platform/c_handle.h"
#include "platform/file_descriptor.h"
#include "platform/folder_sync.h"
#include "platform/path_checks.h"
#include "platform/removed_on_signal.h"
#include "platform/temporary_record.h"
#include "platform/unnamed_file.h"

namespace kelvaro::engine {

namespace {

// FreeImage never sees an Exif block (exif_strip.h), so it has no
// orientation to turn by: TurnUpright does that instead.
constexpr int kLoadFlags = JPEG_ACCURATE;
constexpr unsigned kPsdBpp = 32;

struct Size {
  unsigned width = 0;
  unsigned height = 0;
};

Size sizeOf(FIBITMAP* image) { return {FreeImage_GetWidth(image), FreeImage_GetHeight(image)}; }

bool fitsPsd(Size size, size_t resourceBytes) {
  return FitsPsd(size.width, size.height, resourceBytes);
}

// For a 24-bit colour picture, and for a 1-, 4- or 8-bit palette picture
// without transparency (what the greyscale, threshold and dither steps
// leave), FreeImage_ConvertTo32Bits does no more than widen every line with
// the matching FreeImage_ConvertLine...To32. Doing that line by line while
// the pixels enter the writer's block gives the same bytes without a whole
// 32-bit copy of the picture, larger than the one it comes from and all of
// it freshly touched memory. Each line comes out red first, as the writer
// takes it. A colour JPEG that no step has changed in depth is the common
// case, and widens in one pass of its own.
using LineWidener = void (*)(BYTE* target, BYTE* source, int width, RGBQUAD* palette);

// Blue, green, red to red, green, blue, opaque: what
// FreeImage_ConvertLine24To32 and a swap give, four pixels (three 32-bit
// words in, four out) at a time.
static_assert(FI_RGBA_BLUE == 0 && FI_RGBA_GREEN == 1 && FI_RGBA_RED == 2);
void widenBgrToRgba(BYTE* target, BYTE* source, int width, RGBQUAD*) {
  constexpr uint32_t kOpaque = 0xFF000000u;
  const auto count = static_cast<size_t>(width);
  size_t x = 0;
  for (; x + 4 <= count; x += 4) {
    uint32_t in[3];
    std::memcpy(in, source + x * 3, sizeof in);
    const uint32_t out[4] = {
        ((in[0] >> 16) & 0xFFu) | (in[0] & 0xFF00u) | ((in[0] & 0xFFu) << 16) | kOpaque,
        ((in[1] >> 8) & 0xFFu) | ((in[1] & 0xFFu) << 8) | ((in[0] >> 24) << 16) | kOpaque,
        (in[2] & 0xFFu) | ((in[1] >> 24) << 8) | (((in[1] >> 16) & 0xFFu) << 16) | kOpaque,
        (in[2] >> 24) | (((in[2] >> 16) & 0xFFu) << 8) | (((in[2] >> 8) & 0xFFu) << 16) | kOpaque,
    };
    std::memcpy(target + x * 4, out, sizeof out);
  }
  for (; x < count; ++x) {
    target[x * 4] = source[x * 3 + FI_RGBA_RED];
    target[x * 4 + 1] = source[x * 3 + FI_RGBA_GREEN];
    target[x * 4 + 2] = source[x * 3 + FI_RGBA_BLUE];
    target[x * 4 + 3] = 0xFF;
  }
}

template <void (*Widen)(BYTE*, BYTE*, int, RGBQUAD*)>
void widenPaletteToRgba(BYTE* target, BYTE* source, int width, RGBQUAD* palette) {
  Widen(target, source, width, palette);
  SwapRedAndBlue(target, static_cast<size_t>(width));
}

LineWidener lineWidener(const Bitmap& image) {
  if (FreeImage_GetImageType(image.get()) != FIT_BITMAP) return nullptr;
  switch (FreeImage_GetBPP(image.get())) {
    case 24:
      return widenBgrToRgba;
    case 1:
    case 4:
    case 8:
      if (FreeImage_IsTransparent(image.get()) || !FreeImage_GetPalette(image.get())) return nullptr;
      if (FreeImage_GetBPP(image.get()) == 1) return widenPaletteToRgba<FreeImage_ConvertLine1To32>;
      if (FreeImage_GetBPP(image.get()) == 4) return widenPaletteToRgba<FreeImage_ConvertLine4To32>;
      return widenPaletteToRgba<FreeImage_ConvertLine8To32>;
    default:
      return nullptr;
  }
}

bool widensAsWritten(const Bitmap& image) { return lineWidener(image) != nullptr; }

// The output depth is still decided by the depth step; only its final
// conversion to 32 bits is left to the copy into the writer.
Bitmap toOutputDepth(Bitmap image, Job& job) {
  if (!image) return image;
  const int depth = ChooseOutputDepth(job);
  if (depth == static_cast<int>(kPsdBpp) && widensAsWritten(image)) return image;
  return OutputDepth(std::move(image), depth, job.outputFormat);
}

// A picture the writer can take: 32 bits, or one that the copy widens to 32.
bool readyForPsd(const Bitmap& image, const Job& job) {
  if (job.outputBpp != static_cast<int>(kPsdBpp)) return false;
  return FreeImage_GetBPP(image.get()) == kPsdBpp || widensAsWritten(image);
}

}  // namespace

// Every input is taken as JPEG, whatever its name says. The size comes from
// the frame header the marker check found, before the decoder runs at all:
// even FreeImage's header-only load of a progressive file allocates its
// coefficients, about 3 bytes for every pixel the header claims. The
// decoder gets the bytes without their Exif blocks, a copy made only for a
// file that has one; the picture is then turned upright by the orientation
// that the program reads itself, which also turns the resolution's sides.
Bitmap DecodeInput(const InputBytes& input) { return DecodeInput(input, nullptr); }

Bitmap DecodeInput(const InputBytes& input, Job* job) {
  const auto fail = [job](FileFailure failure) {
    if (job) job->failure = failure;
    return nullptr;
  };
  const JpegInspection inspection = InspectJpeg(input.bytes());
  switch (inspection.verdict) {
    case JpegVerdict::Ok:
      break;
    case JpegVerdict::Unreadable:
      return fail(FileFailure::Unreadable);
    case JpegVerdict::NotJpeg:
      return fail(FileFailure::NotJpeg);
    case JpegVerdict::TooLittleData:
      return fail(FileFailure::CutShort);
    default:
      return fail(FileFailure::Damaged);
  }
  const uint64_t area = uint64_t{inspection.width} * inspection.height;
  if (area == 0 || area > kMaxInputPixels) return fail(FileFailure::TooLarge);
  Bitmap image;
  if (const std::optional<InputBytes> withoutExif = WithoutExifSegments(input.bytes())) {
    image = LoadJpeg(*withoutExif, kLoadFlags);
  } else {
    image = LoadJpeg(input, kLoadFlags);
  }
  if (!image) return fail(FileFailure::Undecodable);
  if (job) job->endedEarly = !inspection.endSeen;
  return TurnUpright(std::move(image), ReadExifOrientation(input.bytes()));
}

namespace {

// The chain of image steps; the size they pass on is read back from the
// working image after the steps that can change it.
Bitmap runSteps(Bitmap image, const Settings& settings, Job& job,
                const platform::WatermarkFont* font, size_t resourceBytes,
                const StepBoundary& between) {
  const TransformSettings& transform = settings.Transform;
  const AdjustmentSettings& adjustment = settings.Adjustment;
  const auto tooLarge = [&job] {
    job.failure = FileFailure::TooLargeForPsd;
    return nullptr;
  };
  image = Rotate(std::move(image), transform.rotation);
  if (!image) return nullptr;
  between();
  Size size = sizeOf(image.get());
  // A size the resize would make that no PSD holds fails the file as too
  // large before the resize allocates anything (Resize refuses it too, but
  // cannot say why).
  if (transform.resize.doImageResize != 0) {
    const std::optional<ImageSize> target = ResizeTarget(
        transform.resize, static_cast<int>(size.width), static_cast<int>(size.height));
    if (target && !FitsPsd(static_cast<uint64_t>(target->width),
                           static_cast<uint64_t>(target->height), resourceBytes)) {
      return tooLarge();
    }
  }
  image = Resize(std::move(image), static_cast<int>(size.width), static_cast<int>(size.height),
                 transform.resize);
  if (!image) return nullptr;
  between();
  size = sizeOf(image.get());
  // No later step changes the size, so a picture too large for a PSD (too
  // wide, too high or too many bytes) is given up here rather than carried
  // through the whole chain.
  if (!fitsPsd(size, resourceBytes)) return tooLarge();
  // Each step with its own part of the settings, in chain order.
  const auto step = [&image, &between](auto apply, const auto& part) {
    image = apply(std::move(image), part);
    if (!image) return false;
    between();
    return true;
  };
  if (!step(Flip, transform.flip) || !step(CorrectColors, adjustment.correction) ||
      !step(Greyscale, adjustment.greyscale) || !step(Threshold, adjustment.threshold) ||
      !step(Dither, adjustment.dither) || !step(ApplyFrame, settings.Frame)) {
    return nullptr;
  }
  job.imageWidth = static_cast<int32_t>(size.width);
  job.imageHeight = static_cast<int32_t>(size.height);
  job.frameNumber = 1;
  image = ApplyWatermark(std::move(image), settings.Watermark, settings.Frame, job, font);
  if (!image) return nullptr;
  between();
  return toOutputDepth(std::move(image), job);
}

// Copies the working image into the writer's block (top row first, each
// pixel red, green, blue, alpha; FreeImage keeps its rows bottom-up and its
// pixels blue first, so each line is turned as it goes in) and lets it go at
// once, so that the picture is held
// twice only for the moment of the copy.
PixelFill moveInto(Bitmap& image, Size size) {
  return [&image, size](uint8_t* block) {
    const size_t pitch = size_t{size.width} * 4;
    if (const LineWidener widen = lineWidener(image)) {
      RGBQUAD* const palette = FreeImage_GetPalette(image.get());
      for (unsigned row = 0; row < size.height; ++row) {
        BYTE* line = FreeImage_GetScanLine(image.get(), static_cast<int>(size.height - 1 - row));
        widen(block + row * pitch, line, static_cast<int>(size.width), palette);
      }
    } else {
      FreeImage_ConvertToRawBits(block, image.get(), static_cast<int>(pitch), kPsdBpp,
                                 FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
      SwapRedAndBlue(block, size_t{size.width} * size.height);
    }
    image.reset();
  };
}

// Whether the new file may take the output's name: nothing stands there,
// or a file that is not the input. A folder stays, also behind a link (a
// rename would replace the link), and so does the input file under any name
// (a mask such as "%filename%.jpg" in the input's folder, a link to it, a
// second hard link): the photo is never given up for its own conversion.
bool mayReplace(const std::string& output, const std::string& input) {
  struct stat there {};
  if (::stat(output.c_str(), &there) != 0) return true;
  if (S_ISDIR(there.st_mode)) return false;
  struct stat source {};
  return ::stat(input.c_str(), &source) != 0 || there.st_dev != source.st_dev ||
         there.st_ino != source.st_ino;
}

// The name just given to the output is forced to the device with its
// folder, so that a power cut cannot take the name of a PSD reported as
// written. Where that fails, the file fails; a name given where nothing
// stood is taken back, while one that replaced an earlier output stays, as
// the earlier one is gone already and the new one is whole.
bool nameKept(Job& job, bool replacedNothing) {
  if (platform::SyncFolderOf(job.outputFile)) return true;
  job.failure = FileFailure::WriteFailed;
  if (replacedNothing) ::unlink(job.outputFile.c_str());
  return false;
}

bool nothingUnder(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

// rename replaces an earlier output in one step, read-only or not; only now
// is the old file given up. The output is checked once more just before.
bool publish(Job& job) {
  const bool replacesNothing = nothingUnder(job.outputFile);
  if (!mayReplace(job.outputFile, job.inputFile)) {
    job.failure = FileFailure::OutputTaken;
  } else if (std::rename(job.tempFile.c_str(), job.outputFile.c_str()) != 0) {
    job.failure = FileFailure::WriteFailed;
  } else {
    return nameKept(job, replacesNothing);
  }
  ::unlink(job.tempFile.c_str());
  return false;
}

// The subfolder below the output folder that Keep Subfolders asks for,
// made as needed. It must stay below the output folder once links are
// followed: a link on the way that leads elsewhere fails the file.
bool makeOutputFolder(const Settings& settings, const Job& job) {
  const std::string folder = OutputFolder(settings, job);
  if (folder.size() > job.outputFolder.size()) {
    size_t at = job.outputFolder.size();
    while ((at = folder.find('/', at)) != std::string::npos) {
      const std::string step = folder.substr(0, at);
      // A folder made is named in the one above it, which is synced for
      // that name as the output's own folder is for the file's.
      if (::mkdir(step.c_str(), 0777) == 0) {
        if (!platform::SyncFolderOf(step)) return false;
      } else if (errno != EEXIST) {
        return false;
      }
      ++at;
    }
    const platform::CHandle<char, std::free> base(::realpath(job.outputFolder.c_str(), nullptr));
    const platform::CHandle<char, std::free> made(::realpath(folder.c_str(), nullptr));
    if (!base || !made) return false;
    const std::string baseText = std::string(base.get()) + "/";
    if (!std::string(made.get()).starts_with(baseText)) return false;
  }
  return platform::IsFolder(folder) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

// What a killed run left in a folder is removed by the next run that writes
// there: the temporary files it recorded as its own, older than a day and
// open in no process (platform::RemoveRecordedLeftovers). A file is never
// taken for a leftover by its name alone. Once per folder and process.
constexpr int64_t kStaleTemporaryAge = 24 * 60 * 60;

void sweepOnce(const std::string& folder, const std::string& extension) {
  static std::mutex lock;
  static std::set<std::string> swept;
  {
    const std::lock_guard<std::mutex> hold(lock);
    if (!swept.insert(folder).second) return;
  }
  platform::RemoveRecordedLeftovers(
      folder,
      [&extension](std::string_view name) { return IsTempName(name, "kelvaro", extension); },
      kStaleTemporaryAge);
}

// A complete, synced unnamed file takes its name. Where nothing stands under
// the output name, the file is linked under it directly (a link never
// replaces anything), so no temporary name ever shows. Where an earlier
// output stands there, the file gets its temporary name, recorded as this
// program's own for as long as it carries it, and is renamed over the
// output at once.
bool nameWritten(const Settings& settings, Job& job, const platform::UnnamedFile& file) {
  job.tempFile.clear();
  if (nothingUnder(job.outputFile)) {
    errno = 0;
    if (file.giveName(job.outputFile)) {
      job.failure = FileFailure::None;
      return nameKept(job, true);
    }
    // Anything but a name taken in the meantime fails the file; a taken one
    // is replaced as an earlier output is.
    if (errno != EEXIST) {
      job.failure = FileFailure::WriteFailed;
      return false;
    }
  }
  job.tempFile = MakeTempPath(settings, job);
  if (job.tempFile.empty()) {
    job.failure = FileFailure::OutputFolder;
    return false;
  }
  const platform::RemovedOnSignal cleanup(job.tempFile);
  const platform::RecordedTemporary record(job.tempFile, file.fd());
  if (!file.giveName(job.tempFile)) {
    job.failure = FileFailure::WriteFailed;
    return false;
  }
  job.failure = FileFailure::None;
  return publish(job);
}

// Writes the PSD into a new file: None, or why it failed.
using WriteInto = std::function<FileFailure(int fd)>;

// The PSD is written into an unnamed file in the output folder and named
// only when complete and synced, so a run killed while it writes leaves
// nothing behind. Where the file system has no unnamed files, it is written
// under the temporary name, recorded as this program's own from the moment
// it exists, and which an interrupting signal removes.
bool writeOutput(const Settings& settings, Job& job, const WriteInto& writeInto) {
  const std::string folder = OutputFolder(settings, job);
  sweepOnce(folder, job.outputFormat);
  if (const std::optional<platform::UnnamedFile> unnamed = platform::UnnamedFile::Create(folder)) {
    const FileFailure failure = writeInto(unnamed->fd());
    if (failure != FileFailure::None) {
      job.failure = failure;
      return false;
    }
    return nameWritten(settings, job, *unnamed);
  }
  job.tempFile = MakeTempPath(settings, job);
  if (job.tempFile.empty()) {
    job.failure = FileFailure::OutputFolder;
    return false;
  }
  const platform::RemovedOnSignal cleanup(job.tempFile);
  std::optional<platform::RecordedTemporary> record;
  FileFailure failure = FileFailure::None;
  const bool written = platform::WriteNewFile(job.tempFile, [&](int fd) {
    record.emplace(job.tempFile, fd);
    failure = writeInto(fd);
    return failure == FileFailure::None;
  });
  if (!written) {
    job.failure = failure == FileFailure::None ? FileFailure::WriteFailed : failure;
    return false;
  }
  job.failure = FileFailure::None;
  return publish(job);
}

}  // namespace

PreparedFile::PreparedFile(Bitmap image, std::vector<uint8_t> resources,
                           std::vector<std::string> carried)
    : content_(std::move(image)),
      resources_(std::move(resources)),
      carried_(std::move(carried)) {
  const Size size = sizeOf(std::get<Bitmap>(content_).get());
  width_ = size.width;
  height_ = size.height;
}

std::optional<PreparedFile> PrepareFile(const Settings& settings, Job& job,
                                        const platform::WatermarkFont* font,
                                        const StepBoundary& betweenSteps) {
  const StepBoundary between = betweenSteps ? betweenSteps : StepBoundary([] {});
  job.carriedMetadata.clear();
  job.failure = FileFailure::None;
  job.endedEarly = false;
  Bitmap image;
  std::vector<uint8_t> resources;
  std::vector<std::string> carried;
  {
    // The file is read once; its bytes go as soon as the picture is decoded.
    const std::optional<InputBytes> input = InputBytes::Read(job.inputFile);
    if (input) {
      image = DecodeInput(*input, &job);
    } else {
      job.failure = FileFailure::Unreadable;
    }
    if (image) {
      // The photo's colour profile, resolution, Exif, XMP and IPTC, made
      // into the PSD's image resources right away, so none is held twice
      // through the chain.
      const PhotoMetadata metadata = ReadPhotoMetadata(input->bytes());
      const PhotoBlocks blocks =
          ReadPhotoBlocks(input->bytes(), {settings.Advanced.stripLocation != 0,
                                           settings.Advanced.stripMetadata != 0});
      resources = MakePsdImageResources(metadata, blocks);
      carried = DescribeCarriedMetadata(metadata);
      for (std::string& line : DescribeCarriedBlocks(blocks)) carried.push_back(std::move(line));
    }
  }
  job.sourceBpp = image ? static_cast<int32_t>(FreeImage_GetBPP(image.get())) : 0;
  if (!image) return std::nullopt;
  const Size loaded = sizeOf(image.get());
  if (loaded.width == 0 || loaded.height == 0) {
    job.failure = FileFailure::Undecodable;
    return std::nullopt;
  }
  between();
  image = runSteps(std::move(image), settings, job, font, resources.size(), between);
  if (!image) {
    if (job.failure == FileFailure::None) job.failure = FileFailure::ImageStep;
    return std::nullopt;
  }
  // The depth step must have left a picture the writer takes.
  if (!readyForPsd(image, job)) {
    job.failure = FileFailure::ImageStep;
    return std::nullopt;
  }
  if (!fitsPsd(sizeOf(image.get()), resources.size())) {
    job.failure = FileFailure::TooLargeForPsd;
    return std::nullopt;
  }
  return PreparedFile(std::move(image), std::move(resources), std::move(carried));
}

bool SaveAhead(const Settings& settings, Job& job, PreparedFile& prepared,
               FolderAhead folderAhead) {
  using Lost = PreparedFile::Lost;
  if (std::holds_alternative<Lost>(prepared.content_)) {
    if (job.failure == FileFailure::None) job.failure = FileFailure::SaveFailed;
    return false;
  }
  if (!std::holds_alternative<Bitmap>(prepared.content_)) return true;  // saved already
  // The picture leaves the prepared file before the save takes it: a save
  // that fails after that leaves the file with nothing, never with a
  // picture that is gone.
  Bitmap picture = std::move(std::get<Bitmap>(prepared.content_));
  prepared.content_ = Lost{};
  try {
    const Size size{prepared.width_, prepared.height_};
    FileFailure failure = FileFailure::None;
    std::optional<PsdInMemory> psd =
        MakePsdInMemory(size.width, size.height, moveInto(picture, size), &failure);
    picture.reset();
    if (!psd) {
      job.failure = failure == FileFailure::None ? FileFailure::SaveFailed : failure;
      return false;
    }
    prepared.content_ = std::move(*psd);
    // Where the output folder is there (or may be made) and takes unnamed
    // files, the file is written here as well, and its bytes let go: only
    // its sync and its name wait for the writer. Otherwise the PSD waits in
    // memory; a folder that cannot be made fails the file there, after the
    // checks that come first.
    const std::string folder = OutputFolder(settings, job);
    if (folderAhead == FolderAhead::OnlyExisting && !platform::IsFolder(folder)) return true;
    if (!makeOutputFolder(settings, job)) return true;
    sweepOnce(folder, job.outputFormat);
    std::optional<platform::UnnamedFile> unnamed = platform::UnnamedFile::Create(folder);
    if (!unnamed) return true;
    // The fsync waits for the device, which the writer's thread does before
    // it names the file; this thread goes on with the next picture.
    if (!WritePsd(unnamed->fd(), std::get<PsdInMemory>(prepared.content_), prepared.resources_,
                  Sync::Started)) {
      prepared.content_ = Lost{};
      job.failure = FileFailure::WriteFailed;
      return false;
    }
    prepared.content_ = std::move(*unnamed);
    return true;
  } catch (const std::bad_alloc&) {
    job.failure = FileFailure::OutOfMemory;
  } catch (const std::exception&) {
    job.failure = FileFailure::SaveFailed;
  }
  prepared.content_ = Lost{};
  return false;
}

bool WritePreparedFile(const Settings& settings, Job& job, PreparedFile& prepared,
                       const StepBoundary& betweenSteps, const NameCheck& nameFree) {
  // A file whose save failed holds nothing: it fails for the reason the
  // save gave, and nothing is named.
  if (std::holds_alternative<PreparedFile::Lost>(prepared.content_)) {
    if (job.failure == FileFailure::None) job.failure = FileFailure::SaveFailed;
    return false;
  }
  const StepBoundary between = betweenSteps ? betweenSteps : StepBoundary([] {});
  const Size size{prepared.width_, prepared.height_};
  // The names come after the steps, so %width%, %height% and %bpp% see this
  // file's values.
  job.outputFile = MakeOutputPath(settings, job);
  if (nameFree && !nameFree(job.outputFile)) {
    job.failure = FileFailure::NameMadeTwice;
    return false;
  }
  if (!mayReplace(job.outputFile, job.inputFile)) {
    job.failure = FileFailure::OutputTaken;
    return false;
  }
  // The last boundary comes before any folder is made: a stop there leaves
  // nothing behind.
  between();
  if (!makeOutputFolder(settings, job)) {
    job.failure = FileFailure::OutputFolder;
    return false;
  }
  const std::span<const uint8_t> resources = prepared.resources_;
  // Whatever it holds is used up here, written or not.
  auto content = std::exchange(prepared.content_, PreparedFile::Lost{});
  bool written = false;
  if (platform::UnnamedFile* unnamed = std::get_if<platform::UnnamedFile>(&content)) {
    if (::fsync(unnamed->fd()) == 0) {
      // The sync of a large file can take long: a stop during it still
      // finds a boundary before the name.
      between();
      written = nameWritten(settings, job, *unnamed);
    } else {
      job.failure = FileFailure::WriteFailed;
    }
  } else if (const PsdInMemory* psd = std::get_if<PsdInMemory>(&content)) {
    written = writeOutput(settings, job, [&](int fd) {
      return WritePsd(fd, *psd, resources) ? FileFailure::None : FileFailure::WriteFailed;
    });
  } else {
    Bitmap& picture = std::get<Bitmap>(content);
    const PixelFill fill = moveInto(picture, size);
    written = writeOutput(settings, job, [&](int fd) {
      FileFailure failure = FileFailure::None;
      WritePsd(fd, size.width, size.height, fill, resources, &failure);
      return failure;
    });
  }
  if (!written) return false;
  job.carriedMetadata = std::move(prepared.carried_);
  return true;
}

bool ConvertFile(const Settings& settings, Job& job, const platform::WatermarkFont* font,
                 const StepBoundary& betweenSteps) {
  std::optional<PreparedFile> prepared = PrepareFile(settings, job, font, betweenSteps);
  return prepared && WritePreparedFile(settings, job, *prepared, betweenSteps);
}

}  // namespace kelvaro::engine
