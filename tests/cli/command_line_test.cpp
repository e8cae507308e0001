/*
 * Tests the reading of command lines in two layers. ReadParameters is called alone on settings
 * that already hold their defaults, to check the outcome it decides and the settings, job and
 * flags it fills; ParseCommandLine runs the whole parse against console records and a recording
 * console, so the lines printed, the title and the key waits can be checked. The table-wide tests
 * walk every row of the settings field table, so an option row is checked by its kind without a
 * test of its own. WindowStartPaths and FinishConsoleRun are checked on their own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "cli/command_line.h"
#include "platform/paths.h"
#include "settings/field_values.h"
#include "settings/setting_fields.h"
#include "support/temp_dir.h"
#include "text/ascii.h"

namespace kelvaro::cli {
namespace {

// Everything one ReadParameters call can change, kept together for the checks.
struct Parsed {
  Settings settings;
  engine::Job job;
  ParseResult result;
};

// ApplyDefaults runs first, so a field that no parameter set, or whose option failed, holds its
// default and can be compared with a fresh default copy.
Parsed parse(const std::vector<std::string>& params) {
  Parsed p;
  ApplyDefaults(p.settings, true);
  p.result = ReadParameters(params, p.settings, p.job);
  return p;
}

// The error a missing value, a value starting with a dash or a joined value past the cap all give.
const std::string kIncorrect = "Incorrect number of parameters";

TEST(ReadParameters, DecidesTheOutcomeAsTheEdgeCasesDemand) {
  struct Case {
    std::vector<std::string> params;
    Outcome outcome;
    std::string error;
  };
  // A first parameter of -v, -h, -?, -u or -T picks its mode and nothing after it is read; -q
  // first, bare paths and unknown options leave the window front end; a value option whose value
  // is missing or begins with a dash is an error.
  const Case cases[] = {
      {{}, Outcome::WindowFrontEnd, ""},
      {{"-i", "photo.jpg"}, Outcome::ConsoleRun, ""},
      {{"--INPUT=photo.jpg"}, Outcome::ConsoleRun, ""},
      {{"-i"}, Outcome::Error, kIncorrect},
      {{"-i", "-o", "out"}, Outcome::Error, kIncorrect},
      {{"--input", "photo.jpg"}, Outcome::Error, kIncorrect},  // the value read is "--input"
      {{"--input=-x"}, Outcome::Error, kIncorrect},
      {{"-i", "a.jpg", "-o"}, Outcome::Error, kIncorrect},
      {{"-i", "a.jpg", "-c", "-psd"}, Outcome::Error, kIncorrect},
      {{"-i=photo.jpg"}, Outcome::WindowFrontEnd, ""},  // its name is -I=PHOTO.JPG
      {{"--width", "100"}, Outcome::Error, kIncorrect},
      {{"--width=", "-i", "a.jpg"}, Outcome::Error, kIncorrect},
      {{"--width=--5"}, Outcome::Error, kIncorrect},
      {{"--profile"}, Outcome::Error, kIncorrect},
      {{"--profile=/nonexistent/kelvaro.ini"}, Outcome::Error, "Invalid profile file"},
      {{"--profile=/"}, Outcome::Error, "Invalid profile file"},
      {{"photo.jpg", "-v"}, Outcome::WindowFrontEnd, ""},
      {{"-q"}, Outcome::WindowFrontEnd, ""},
      {{"--unknown=1", "stray", "-x"}, Outcome::WindowFrontEnd, ""},
      {{"-v"}, Outcome::Version, ""},
      {{"--Version=9"}, Outcome::Version, ""},
      {{"-h"}, Outcome::Help, ""},
      {{"-?"}, Outcome::Help, ""},
      {{"--help", "-i"}, Outcome::Help, ""},  // nothing after a first-parameter mode is read
      {{"-q", "-h"}, Outcome::WindowFrontEnd, ""},
      {{"-u"}, Outcome::Uninstall, ""},
      {{"-T", "shots"}, Outcome::Screenshots, ""},
      {{"-i", "a.jpg", "-U"}, Outcome::ConsoleRun, ""},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.params);
    const std::string shown = ::testing::PrintToString(c.params);
    EXPECT_EQ(p.result.outcome, c.outcome) << shown;
    EXPECT_EQ(p.result.error, c.error) << shown;
  }
}

TEST(ReadParameters, ControlOptionsFillTheJobAndTheFlags) {
  // Names match in any letter case, so -I, -D, -Q and -P act as -i, -d, -q and -p.
  const Parsed p = parse({"-I", "in.jpg", "--output=out/", "-c", "\"PSD\"", "-D", "-Q", "-P"});
  EXPECT_EQ(p.result.outcome, Outcome::ConsoleRun);
  // consoleMode 1 is what marks the job as a console run.
  EXPECT_EQ(p.job.consoleMode, 1);
  EXPECT_EQ(p.job.inputBaseFolder, "in.jpg");
  EXPECT_EQ(p.job.outputFolder, "out/");
  EXPECT_EQ(p.job.outputFormat, "PSD");  // case kept, quotes removed
  EXPECT_EQ(p.job.logLevel, "DEBUG");
  EXPECT_TRUE(p.result.quiet);
  EXPECT_TRUE(p.result.pause);

  const Parsed longNames = parse({"--input=a.jpg", "-o", "b", "--conversion=psd", "--debug",
                                  "--quiet", "--pause"});
  EXPECT_EQ(longNames.job.inputBaseFolder, "a.jpg");
  EXPECT_EQ(longNames.job.outputFolder, "b");
  EXPECT_EQ(longNames.job.outputFormat, "psd");
  EXPECT_EQ(longNames.job.logLevel, "DEBUG");
  EXPECT_TRUE(longNames.result.quiet && longNames.result.pause);
}

TEST(ReadParameters, AWindowStartKeepsItsBareParametersForTheWindow) {
  struct Case {
    std::vector<std::string> params;
    std::vector<std::string> windowPaths;
  };
  // Bare parameters go to the window only while the start stays a window start; the value of a
  // value option is not one, and empty or all-space parameters are dropped, while a name with a
  // trailing space is kept whole.
  const Case cases[] = {
      {{}, {}},
      {{"a.jpg", "photos/"}, {"a.jpg", "photos/"}},
      {{"-q", "My Photos/b c.jpg", "-d"}, {"My Photos/b c.jpg"}},
      {{"name ends in a space "}, {"name ends in a space "}},
      {{"a.jpg", "-o", "out", "b.jpg"}, {"a.jpg", "b.jpg"}},  // "out" is the option's value
      {{"--width=100", "a.jpg", "-c", "psd"}, {"a.jpg"}},
      {{"photo.jpg", "-v"}, {"photo.jpg"}},
      {{"-i=photo.jpg", "x.jpg"}, {"x.jpg"}},  // an unknown option, skipped
      {{"a.jpg", "  ", ""}, {"a.jpg"}},
      // A console run, a first-parameter mode or an error: no window paths.
      {{"a.jpg", "-i", "b.jpg"}, {}},
      {{"-i", "a.jpg", "b.jpg"}, {}},
      {{"a.jpg", "--width"}, {}},
      {{"-t", "shots"}, {}},
      {{"-v", "a.jpg"}, {}},
  };
  for (const Case& c : cases) {
    const Parsed p = parse(c.params);
    EXPECT_EQ(p.result.windowPaths, c.windowPaths) << ::testing::PrintToString(c.params);
  }
  // With an input option the run reads its inputs as before.
  EXPECT_EQ(parse({"a.jpg", "-i", "b.jpg", "c.jpg"}).result.inputs,
            (std::vector<std::string>{"b.jpg", "c.jpg"}));
}

// A relative path is joined to the working folder, which ends in a slash; an absolute path stays
// as it is.
TEST(WindowStartPaths, MakesTheWindowsPathsAbsoluteAndIsNothingForOtherStarts) {
  using Paths = std::vector<std::string>;
  EXPECT_EQ(WindowStartPaths(std::vector<std::string>{"a.jpg", "/abs/b.jpg", "sub/"}, "/home/ann/"),
            (Paths{"/home/ann/a.jpg", "/abs/b.jpg", "/home/ann/sub/"}));
  // A window start without paths gives an empty list, unlike a start of another kind, which gives
  // a result that tests false.
  EXPECT_EQ(WindowStartPaths(std::vector<std::string>{"-q"}, "/home/ann/"), Paths{});
  // A working folder that cannot be named leaves the paths as given.
  EXPECT_EQ(WindowStartPaths(std::vector<std::string>{"a.jpg"}, ""), Paths{"a.jpg"});
  for (const std::vector<std::string>& other : std::vector<std::vector<std::string>>{
           {"-i", "a.jpg"}, {"a.jpg", "--input=b.jpg"}, {"-v"}, {"-h"}, {"-u"}, {"-t", "x"},
           {"a.jpg", "--width"}}) {
    // Console runs, first-parameter modes and errors have no window paths at all.
    EXPECT_FALSE(WindowStartPaths(other, "/home/ann/")) << ::testing::PrintToString(other);
  }
}

// -i sets consoleMode before its value is checked; "-q" starts with a dash, so it is refused as
// the value and never read as an option.
TEST(ReadParameters, InputMarksTheConsoleRunEvenWhenItsValueFails) {
  const Parsed p = parse({"-i", "-q"});
  EXPECT_EQ(p.job.consoleMode, 1);
  EXPECT_EQ(p.job.inputBaseFolder, "");
  EXPECT_FALSE(p.result.quiet);  // the parse stopped at "-i"
}

TEST(ReadParameters, TheFirstErrorStopsTheReading) {
  // Options before the first error keep their effect, options after it are never applied.
  const Parsed before = parse({"-p", "-i"});
  EXPECT_TRUE(before.result.pause);
  const Parsed after = parse({"-i", "-p"});
  EXPECT_FALSE(after.result.pause);
  // "--width=" fails, so "--height=7" is never read and the height keeps its default of 0.
  const Parsed settings = parse({"--width=", "--height=7"});
  EXPECT_EQ(settings.settings.Transform.resize.imageHeight, 0);
}

TEST(ReadParameters, ScreenshotModeTakesTheSecondParameterAsItsFolder) {
  // -t takes the second parameter as the folder whatever it holds, and sets the log level to "T".
  const Parsed p = parse({"-t", "/tmp/shots/"});
  EXPECT_EQ(p.result.outcome, Outcome::Screenshots);
  EXPECT_EQ(p.result.screenshotFolder, "/tmp/shots/");
  EXPECT_EQ(p.job.logLevel, "T");
  // With no second parameter the folder is left empty and no error is raised.
  EXPECT_EQ(parse({"-T"}).result.screenshotFolder, "");
}

TEST(ReadParameters, SettingsOptionsConvertTheirValues) {
  struct Case {
    std::vector<std::string> params;
    std::function<void(const Settings&)> check;
  };
  // Setting a value also switches its feature on through the row's switch field; a negative width
  // is accepted as it stands.
  const Case cases[] = {
      {{"--resize-algorithm=lanczos"},
       [](const Settings& s) {
         EXPECT_EQ(s.Transform.resize.imageResizeAlgorithm, ResizeAlgorithm::Lanczos);
       }},
      {{"--resize-algorithm=fast"},  // unknown keywords give the first code
       [](const Settings& s) {
         EXPECT_EQ(s.Transform.resize.imageResizeAlgorithm, ResizeAlgorithm::Box);
       }},
      {{"--width=-5"},
       [](const Settings& s) {
         EXPECT_EQ(s.Transform.resize.imageWidth, -5);
         EXPECT_EQ(s.Transform.resize.doImageResize, 1);
       }},
      {{"--WIDTH=$10", "--height=%11"},
       [](const Settings& s) {
         // "$" marks hexadecimal and "%" binary: "$10" is 16 and "%11" is 3.
         EXPECT_EQ(s.Transform.resize.imageWidth, 16);
         EXPECT_EQ(s.Transform.resize.imageHeight, 3);
       }},
      {{"--gamma=2.5"},
       [](const Settings& s) {
         EXPECT_EQ(s.Adjustment.correction.imageGamma, 2.5f);
         EXPECT_EQ(s.Adjustment.correction.doImageColorCorrection, 1);
       }},
      {{"--invert=0"},  // a flag ignores what follows its "="
       [](const Settings& s) {
         // The flag takes the value fixed in its table row, not the text after "=".
         EXPECT_EQ(s.Adjustment.correction.imageInvert, 1);
         EXPECT_EQ(s.Adjustment.correction.doImageColorCorrection, 1);
       }},
      {{"--no-subfolders"}, [](const Settings& s) { EXPECT_EQ(s.Advanced.keepSubfolders, 0); }},
      {{"--wm-image=mark.png"},
       [](const Settings& s) {
         // Giving an image picks the image watermark type as well as storing the file name.
         EXPECT_EQ(s.Watermark.doWatermark, WatermarkType::Image);
         EXPECT_EQ(s.Watermark.image, "mark.png");
       }},
      {{"--wm-text=\"Hello", "big", "world\"", "--width=5"},
       [](const Settings& s) {
         // The three parameters are joined with single spaces and the outer quotes removed.
         EXPECT_EQ(s.Watermark.text, "Hello big world");
         EXPECT_EQ(s.Watermark.doWatermark, WatermarkType::Text);
         EXPECT_EQ(s.Transform.resize.imageWidth, 5);  // the joined parameters were consumed
       }},
      {{"--filename-mask=\"\"%filename%\"\""},
       [](const Settings& s) { EXPECT_EQ(s.Advanced.filenameMask, "%filename%"); }},
      {{"--wm-font-color= 00FF00"},  // text is kept as it follows the "="
       [](const Settings& s) { EXPECT_EQ(s.Watermark.fontColor, " 00FF00"); }},
      {{"--wm-text=a", "--wm-image=b.png", "--wm-text=c"},
       [](const Settings& s) { EXPECT_EQ(s.Watermark.doWatermark, WatermarkType::Text); }},
      {{"--dither=bayer8"},
       [](const Settings& s) {
         EXPECT_EQ(s.Adjustment.dither.imageDitherAlgorithm, DitherAlgorithm::Bayer8);
         EXPECT_EQ(s.Adjustment.dither.doImageDither, 1);
       }},
      {{"--rotation=1000"},  // no range test here; low 8 bits are for 8-bit fields only
       [](const Settings& s) { EXPECT_EQ(s.Transform.rotation.imageRotation, 1000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.params));
    const Parsed p = parse(c.params);
    // Each of these values passes its test, so the reading never stops early.
    EXPECT_EQ(p.result.error, "");
    c.check(p.settings);
  }
}

TEST(ReadParameters, JoinsAQuotedValueThatArrivesSplit) {
  struct Case {
    std::vector<std::string> params;
    std::string input;
    bool quiet;
  };
  // A value that opens with a quote takes the following parameters until one ends with a quote;
  // the reading then goes on after the last one taken.
  const Case cases[] = {
      {{"-i", "\"C:\\My", "Pictures\\a.jpg\"", "-q"}, "C:\\My Pictures\\a.jpg", true},
      {{"--input=\"/my", "own", "pictures/a.jpg\"", "-q"}, "/my own pictures/a.jpg", true},
      {{"-i", "\"/a b.jpg\"", "-q"}, "/a b.jpg", true},
      // An unmatched quote takes every parameter that follows.
      {{"-i", "\"/open", "-q"}, "/open -q", false},
      // A quote alone both opens and closes.
      {{"-i", "\"", "-q"}, "", true},
      // The dash test looks at the value as written, quote included.
      {{"-i", "\"-dash.jpg\""}, "-dash.jpg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.params));
    const Parsed p = parse(c.params);
    EXPECT_EQ(p.result.outcome, Outcome::ConsoleRun);
    EXPECT_EQ(p.job.inputBaseFolder, c.input);
    EXPECT_EQ(p.result.quiet, c.quiet);
  }
  // The conversion is never joined.
  const Parsed conversion = parse({"-c", "\"ps", "d\"", "-q"});
  EXPECT_EQ(conversion.job.outputFormat, "ps");
  EXPECT_TRUE(conversion.result.quiet);
}

TEST(ReadParameters, RefusesAJoinedValueBeyondTheCap) {
  const std::string open = "--wm-text=\"a";  // the value is "a with its quote
  // The value so far is 2 bytes ("a with its quote) and each join adds one space, so room is what
  // the closing part may add.
  const size_t room = kMaxJoinedBytes - 2 - 1;  // value so far, then one space
  // Joined, this is 2 + 1 + room = kMaxJoinedBytes bytes, the most allowed; with both quotes
  // removed the text is kMaxJoinedBytes - 2.
  const Parsed fits = parse({open, std::string(room - 1, 'b') + "\""});
  EXPECT_EQ(fits.result.error, "");
  EXPECT_EQ(fits.settings.Watermark.text.size(), kMaxJoinedBytes - 2);

  // One byte more passes the cap: the option is refused as a whole and the watermark type stays
  // None.
  const Parsed tooLong = parse({open, std::string(room, 'b') + "\""});
  EXPECT_EQ(tooLong.result.error, kIncorrect);
  EXPECT_EQ(tooLong.settings.Watermark.doWatermark, WatermarkType::None);
}

TEST(ReadParameters, LaterOptionsAndProfilesReplaceEarlierOnes) {
  support::TempDir dir("profile");
  // The section name matches in any letter case, as the second profile's "[cli]" shows.
  const std::string a = dir.write("a.ini", "[CLI]\n--width=640\n--wm-text=from a\n");
  dir.write("my profile.ini", "[cli]\n--width=320\n");

  // A profile is applied where it stands on the line, so whichever comes later wins.
  EXPECT_EQ(parse({"--profile=" + a, "--width=100"}).settings.Transform.resize.imageWidth, 100);
  EXPECT_EQ(parse({"--width=100", "--profile=" + a}).settings.Transform.resize.imageWidth, 640);
  // A profile path with a space arrives split and is joined like any quoted value.
  const Parsed both = parse({"--profile=" + a, "--profile=\"" + dir.path() + "my", "profile.ini\""});
  EXPECT_EQ(both.result.error, "");
  EXPECT_EQ(both.settings.Transform.resize.imageWidth, 320);
  // The second profile has no --wm-text, so the first one's text remains.
  EXPECT_EQ(both.settings.Watermark.text, "from a");

  // A missing profile is an error that keeps what came before it and stops the reading, so -q is
  // never read.
  const Parsed missing = parse({"--width=100", "--profile=" + dir.file("missing.ini"), "-q"});
  EXPECT_EQ(missing.result.error, "Invalid profile file");
  EXPECT_EQ(missing.settings.Transform.resize.imageWidth, 100);
  EXPECT_FALSE(missing.result.quiet);
}

// The field value as text, whatever its type, for table-wide checks.
std::string fieldText(const SettingField& row, Settings& s) { return testing::show(row, s); }

// Pairs each row's value kind with the type its field accessor returns: text needs a string field,
// decimal a float, no value fits any field, and whole numbers, flags and codes fit neither string
// nor float.
bool kindFitsField(const SettingField& row) {
  const bool text = std::holds_alternative<std::string& (*)(Settings&)>(row.field);
  const bool decimal = std::holds_alternative<float& (*)(Settings&)>(row.field);
  switch (row.value) {
    case OptionValue::Text: return text;
    case OptionValue::Decimal: return decimal;
    case OptionValue::None: return true;
    default: return !text && !decimal;  // whole numbers, flags and codes
  }
}

// Option names are written in lowercase so the checks also show that matching ignores case.
std::string lowerOption(const SettingField& row) { return text::AsciiLower(row.option); }

TEST(ReadParameters, EverySettingsOptionOfTheFieldTableIsReadByItsKind) {
  int options = 0;
  for (const SettingField& row : SettingFields()) {
    if (!row.option) continue;
    ++options;
    SCOPED_TRACE(row.option);
    EXPECT_TRUE(kindFitsField(row));
    const std::string name = lowerOption(row);
    Parsed p;
    switch (row.value) {
      // "=0" is ignored, so the field must hold the row's own flag value.
      case OptionValue::Flag:
        p = parse({name + "=0"});
        EXPECT_EQ(fieldText(row, p.settings), std::to_string(row.flagValue));
        break;
      case OptionValue::Integer:
        p = parse({name + "=-7"});
        EXPECT_EQ(fieldText(row, p.settings), "-7");
        break;
      case OptionValue::Decimal:
        p = parse({name + "=0.5"});
        EXPECT_EQ(fieldText(row, p.settings), std::to_string(0.5f));
        break;
      case OptionValue::Keyword:
        // The last keyword of the row's list, written in lowercase, must give that keyword's code.
        p = parse({name + "=" + text::AsciiLower(KeywordsOf(row.keywords).back().text)});
        EXPECT_EQ(fieldText(row, p.settings), std::to_string(KeywordsOf(row.keywords).back().code));
        break;
      case OptionValue::Text:
        // A text value split over two parameters must come back joined with one space.
        p = parse({name + "=\"two", "words\""});
        EXPECT_EQ(fieldText(row, p.settings), "two words");
        break;
      case OptionValue::None:
        break;
    }
    EXPECT_EQ(p.result.error, "");
    // Whatever its kind, a successful option also sets the row's switch field, where it has one,
    // to the row's switch value.
    if (row.switchField) {
      EXPECT_EQ(row.switchField->get(p.settings), row.switchValue);
    }
  }
  // 10 input, 35 output, 19 transform and adjustment, 44 frame to advanced.
  EXPECT_EQ(options, 108);
}

// For every value option, a missing value, an empty value, a value given as the next parameter or
// one beginning with a dash is an error that leaves both the field and its switch at their
// defaults.
TEST(ReadParameters, AValueOptionThatFailsItsTestSetsNeitherField) {
  for (const SettingField& row : SettingFields()) {
    if (!row.option || row.value == OptionValue::Flag) continue;
    SCOPED_TRACE(row.option);
    Settings defaults;
    ApplyDefaults(defaults, true);
    for (const std::vector<std::string>& params :
         {std::vector<std::string>{lowerOption(row)}, {lowerOption(row) + "="},
          {lowerOption(row), "5"}, {lowerOption(row) + "=--5"}}) {
      Parsed p = parse(params);
      EXPECT_EQ(p.result.error, kIncorrect);
      EXPECT_EQ(fieldText(row, p.settings), fieldText(row, defaults));
      if (row.switchField) {
        EXPECT_EQ(row.switchField->get(p.settings), row.switchField->get(defaults));
      }
    }
  }
}

TEST(ReadParameters, EveryKeywordOfEveryOptionRoundTrips) {
  for (const SettingField& row : SettingFields()) {
    if (!row.option || row.value != OptionValue::Keyword) continue;
    for (const Keyword& keyword : KeywordsOf(row.keywords)) {
      SCOPED_TRACE(std::string(row.option) + "=" + std::string(keyword.text));
      // Any letter case, surrounding spaces allowed.
      Parsed p = parse({lowerOption(row) + "= " + text::AsciiLower(keyword.text) + " "});
      EXPECT_EQ(fieldText(row, p.settings), std::to_string(keyword.code));
      // CodeToKeyword gives the spelling for a code, and KeywordToCode must read that spelling
      // back to the same code.
      const std::string shown = CodeToKeyword(row.keywords, keyword.code);
      EXPECT_FALSE(shown.empty());
      EXPECT_EQ(KeywordToCode(row.keywords, shown), keyword.code);
    }
  }
}

// ---- the whole parse, with what it prints

struct Run {
  // Filled by the parse: the settings, the job and the localized strings.
  ConsoleRecords records;
  // Collects the printed lines, the title and the key waits instead of using a terminal.
  platform::RecordingConsole console;
  ParseResult result;
};

const ProgramIdentity kProgram{"Vistrane JPG to PSD 2.9", "2.9"};

std::unique_ptr<Run> run(const std::vector<std::string>& params, bool consoleOpen = true) {
  auto r = std::make_unique<Run>();
  // With the console unavailable the parse may print nothing, and the checks below depend on that.
  r->console.available = consoleOpen;
  r->result = ParseCommandLine(params, kProgram, r->records, r->console);
  return r;
}

TEST(ParseCommandLine, WithoutParametersTouchesNothing) {
  const auto r = run({});
  EXPECT_EQ(r->result.outcome, Outcome::WindowFrontEnd);
  // cfg 0 shows that ApplyDefaults was not called.
  EXPECT_EQ(r->records.settings.General.cfg, 0);  // no defaults applied either
  EXPECT_EQ(r->records.job.programFolder, "");
  EXPECT_TRUE(r->console.lines().empty());
}

TEST(ParseCommandLine, PreparesTheConsoleRun) {
  const auto r = run({"-i", "photo.jpg", "-q"});
  EXPECT_EQ(r->result.outcome, Outcome::ConsoleRun);
  EXPECT_TRUE(r->result.quiet);
  EXPECT_EQ(r->console.title, kProgram.title);
  EXPECT_TRUE(r->console.lines().empty());
  // The console run gets the console defaults, which differ from the window's.
  EXPECT_EQ(r->records.settings.Transform.resize.keepAspectRatio, 0);  // console defaults
  EXPECT_EQ(r->records.settings.General.cfg, 19);
  EXPECT_FALSE(r->records.job.programFolder.empty());
  EXPECT_EQ(r->records.job.programFolder.back(), '/');
  // The localized strings are loaded during the parse, so later messages can be looked up.
  EXPECT_EQ(r->records.strings.LocalizedString("General", "Preparing"), "Preparing...");
}

TEST(ParseCommandLine, PrintsTheErrorLineAndWaitsOnlyWhenPauseCameFirst) {
  struct Case {
    std::vector<std::string> params;
    std::string line;
    int keyWaits;
  };
  // A pause read before the failing option waits for a key; after it the pause is never read,
  // whichever error stops the reading.
  const Case cases[] = {
      {{"-p", "-i"}, "Error: Incorrect number of parameters", 1},
      {{"-i", "-p"}, "Error: Incorrect number of parameters", 0},
      {{"--profile=/nonexistent.ini", "-p"}, "Error: Invalid profile file", 0},
  };
  for (const Case& c : cases) {
    const auto r = run(c.params);
    EXPECT_EQ(r->result.outcome, Outcome::Error);
    EXPECT_EQ(r->console.lines(), std::vector<std::string>{c.line});
    EXPECT_EQ(r->console.keyWaits, c.keyWaits);
    EXPECT_EQ(r->console.title, kProgram.title);
  }
}

TEST(ParseCommandLine, PrintsVersionAndHelp) {
  const auto version = run({"-v"});
  EXPECT_EQ(version->console.lines(), std::vector<std::string>{"2.9"});
  EXPECT_EQ(version->console.title, kProgram.title);

  const auto help = run({"--help"});
  const std::vector<std::string> lines = help->console.lines();
  // The help text is exactly the 45 lines the random test also counts on.
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "Usage: test_cli -i <filename> [options]");
  EXPECT_EQ(lines[3], "  test_cli -i example.jpg");
  EXPECT_EQ(lines[41], "  -v, --version             Display version information and exit");
  EXPECT_EQ(lines[43], "Exit status: 0 all files converted, 1 a file failed (named on stderr),");
  // Help never waits for a key.
  EXPECT_EQ(help->console.keyWaits, 0);
}

TEST(ParseCommandLine, WithoutAConsoleNothingIsPrintedAndErrorsFallToTheWindow) {
  struct Case {
    std::vector<std::string> params;
    Outcome outcome;
  };
  // Version and help keep their outcomes, but an error or a console run turns into the window
  // front end when no console is open.
  const Case cases[] = {
      {{"-v"}, Outcome::Version},
      {{"-h"}, Outcome::Help},
      {{"-p", "-i"}, Outcome::WindowFrontEnd},
      {{"-i", "photo.jpg"}, Outcome::WindowFrontEnd},
  };
  for (const Case& c : cases) {
    const auto r = run(c.params, false);
    EXPECT_EQ(r->result.outcome, c.outcome) << ::testing::PrintToString(c.params);
    EXPECT_TRUE(r->console.lines().empty());
    EXPECT_EQ(r->console.keyWaits, 0);
  }
}

TEST(ParseCommandLine, GivesTheWindowItsPathsAbsolute) {
  // The working folder ends in a slash, so joining it to a relative path needs no separator.
  const std::string here = platform::WorkingFolder();
  ASSERT_FALSE(here.empty());
  // The window paths are made absolute whether a console is open or not.
  for (const bool consoleOpen : {true, false}) {
    const auto r = run({"a.jpg", "/srv/b.jpg"}, consoleOpen);
    EXPECT_EQ(r->result.outcome, Outcome::WindowFrontEnd);
    EXPECT_EQ(r->result.windowPaths, (std::vector<std::string>{here + "a.jpg", "/srv/b.jpg"}));
    EXPECT_TRUE(r->console.lines().empty());
  }
  // A console run that falls to the window without a console brings no paths.
  EXPECT_TRUE(run({"-i", "photo.jpg"}, false)->result.windowPaths.empty());
}

// Only a paused run prints the prompt and waits once for a key.
TEST(FinishConsoleRun, PromptsAndWaitsOnlyWithPause) {
  platform::RecordingConsole paused, plain;
  FinishConsoleRun(paused, true);
  FinishConsoleRun(plain, false);
  EXPECT_EQ(paused.lines(), std::vector<std::string>{"Press any key to exit."});
  EXPECT_EQ(paused.keyWaits, 1);
  EXPECT_TRUE(plain.lines().empty());
  EXPECT_EQ(plain.keyWaits, 0);
}

}  // namespace
}  // namespace kelvaro::cli
