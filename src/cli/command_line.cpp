#include "cli/command_line.h"

#include <optional>

#include "cli/help_text.h"
#include "cli/profile.h"
#include "cli/setting_options.h"
#include "engine/formats.h"
#include "engine/input_files.h"
#include "platform/paths.h"
#include "settings/setting_fields.h"

namespace kelvaro::cli {

namespace {

constexpr std::string_view kIncorrectParameters = "Incorrect number of parameters";
constexpr std::string_view kInvalidProfile = "Invalid profile file";
constexpr std::string_view kInvalidJobs = "Invalid jobs value";

struct FirstMode {
  std::string_view name;
  Outcome outcome;
};

// Recognised only as the first parameter; anywhere else they are skipped
// like any unknown name.
constexpr FirstMode kFirstModes[] = {
    {"-U", Outcome::Uninstall}, {"-T", Outcome::Screenshots}, {"-V", Outcome::Version},
    {"--VERSION", Outcome::Version}, {"-H", Outcome::Help}, {"-?", Outcome::Help},
    {"--HELP", Outcome::Help},
};

// Where an option finds its value.
enum class Form {
  Flag,      // none: the name alone acts
  Next,      // the following parameter ("-i photo.jpg"); one dash refuses it
  Attached,  // after the "=" ("--input=photo.jpg"); one dash refuses it
  Long,      // after the "=" ("--width=640"); two dashes refuse it
};

struct ValueRule {
  Form form = Form::Flag;
  bool joined = false;    // a value opened by a quote takes the following parameters
  bool unquoted = false;  // double quotes at both ends removed
};

struct Reader {
  Parameters params;
  Settings& settings;
  engine::Job& job;
  ParseResult& result;
};

struct ControlOption {
  std::string_view name;
  ValueRule rule;
  void (*apply)(Reader&, std::string value);
  bool marksConsoleRun = false;  // set as soon as the name is met
};

constexpr ValueRule kPath{Form::Next, true, true};
constexpr ValueRule kLongPath{Form::Attached, true, true};

void setInput(Reader& r, std::string v) {
  r.job.inputBaseFolder = v;
  r.result.inputs.push_back(std::move(v));
}
void setOutput(Reader& r, std::string v) { r.job.outputFolder = std::move(v); }
void setConversion(Reader& r, std::string v) { r.job.outputFormat = std::move(v); }
void setDebug(Reader& r, std::string) { r.job.logLevel = "DEBUG"; }
void setQuiet(Reader& r, std::string) { r.result.quiet = true; }
void setPause(Reader& r, std::string) { r.result.pause = true; }
void loadProfile(Reader& r, std::string path) {
  if (!LoadProfile(path, r.settings, r.result.batch)) r.result.error = kInvalidProfile;
}

const ControlOption kControlOptions[] = {
    {"-I", kPath, setInput, true},
    {"--INPUT", kLongPath, setInput, true},
    {"-O", kPath, setOutput},
    {"--OUTPUT", kLongPath, setOutput},
    {"-C", {Form::Next, false, true}, setConversion},
    {"--CONVERSION", {Form::Attached, false, true}, setConversion},
    {"--PROFILE", {Form::Long, true, true}, loadProfile},
    {"-D", {}, setDebug},
    {"--DEBUG", {}, setDebug},
    {"-Q", {}, setQuiet},
    {"--QUIET", {}, setQuiet},
    {"-P", {}, setPause},
    {"--PAUSE", {}, setPause},
};

const ControlOption* findControl(std::string_view name) {
  for (const ControlOption& option : kControlOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// The value of the option at k by its rule; last becomes the index of the
// last parameter the option took. Nothing when the value is unusable.
std::optional<std::string> takeValue(Parameters params, size_t k, ValueRule rule, size_t& last) {
  last = k;
  if (rule.form == Form::Flag) return std::string();
  if (rule.form == Form::Next) last = k + 1;
  std::string value = OptionValueAt(params, last);
  const std::string_view refused = rule.form == Form::Long ? "--" : "-";
  if (value.empty() || startsWith(value, refused) || value.size() > kMaxJoinedBytes) {
    return std::nullopt;
  }

  // A value the platform split at its spaces still carries its opening
  // quote; the parameters up to the closing one belong to it.
  if (rule.joined && value.front() == '"') {
    while (value.back() != '"' && last + 1 < params.size()) {
      const std::string& piece = params[last + 1];
      if (value.size() + 1 + piece.size() > kMaxJoinedBytes) return std::nullopt;
      value += ' ';
      value += piece;
      ++last;
    }
  }
  if (rule.unquoted) value = std::string(StripQuotes(value));
  return value;
}

// Reads the option at k; the index of the last parameter it took.
size_t readOption(Reader& r, size_t k, std::string_view name) {
  size_t last = k;
  if (const ControlOption* option = findControl(name)) {
    if (option->marksConsoleRun) r.job.consoleMode = 1;
    std::optional<std::string> value = takeValue(r.params, k, option->rule, last);
    if (!value) {
      r.result.error = kIncorrectParameters;
      return last;
    }
    option->apply(r, std::move(*value));
    return last;
  }
  if (name == "--RECURSIVE" || name == "--JOBS") {
    const ValueRule rule = name == "--JOBS" ? ValueRule{Form::Long} : ValueRule{};
    std::optional<std::string> value = takeValue(r.params, k, rule, last);
    if (!value) {
      r.result.error = kIncorrectParameters;
      return last;
    }
    ApplyBatchOption(name, *value, r.result.batch);
    return last;
  }
  // Settings options are all long names; the field table describes them.
  if (const SettingField* row = FindOptionField(name)) {
    ValueRule rule;
    if (row->value != OptionValue::Flag) {
      const bool text = row->value == OptionValue::Text;
      rule = ValueRule{Form::Long, text, text};
    }
    std::optional<std::string> value = takeValue(r.params, k, rule, last);
    if (!value) {
      r.result.error = kIncorrectParameters;
      return last;
    }
    ApplySettingOption(*row, r.settings, *value);
  }
  return last;
}

// Each path made absolute against workingFolder (with its trailing "/"); an
// absolute path, and every path when the working folder cannot be named
// (empty), stays as it is.
void makeAbsolute(std::vector<std::string>& paths, const std::string& workingFolder) {
  if (workingFolder.empty()) return;
  for (std::string& path : paths) {
    if (path.front() != '/') path.insert(0, workingFolder);
  }
}

}  // namespace

ParseResult ReadParameters(Parameters params, Settings& settings, engine::Job& job) {
  ParseResult result;
  const std::string first = OptionNameAt(params, 0);
  for (const FirstMode& mode : kFirstModes) {
    if (first != mode.name) continue;
    result.outcome = mode.outcome;
    if (mode.outcome == Outcome::Screenshots) {
      job.logLevel = "T";
      result.screenshotFolder = OptionValueAt(params, 1);
    }
    return result;
  }

  Reader reader{params, settings, job, result};
  for (size_t k = 0; k < params.size() && result.error.empty(); ++k) {
    const std::string name = OptionNameAt(params, k);
    if (!name.empty()) {
      k = readOption(reader, k, name);
    } else if (job.consoleMode == 1) {
      // After an input option every bare path is one more input.
      std::string path = OptionValueAt(params, k);
      if (!path.empty()) result.inputs.push_back(std::move(path));
    } else {
      // Before any input option a bare path is one for the window, exactly
      // as the file manager gave it (a name may end in a space); should an
      // input option follow, the console run drops them below.
      if (!OptionValueAt(params, k).empty()) result.windowPaths.push_back(params[k]);
    }
  }
  if (result.error.empty() && result.batch.jobsInvalid) result.error = kInvalidJobs;
  if (!result.error.empty()) {
    result.outcome = Outcome::Error;
  } else if (job.consoleMode == 1) {
    result.outcome = Outcome::ConsoleRun;
  }
  if (result.outcome != Outcome::WindowFrontEnd) result.windowPaths.clear();
  return result;
}

ParseResult ParseCommandLine(Parameters params, const ProgramIdentity& program,
                             ConsoleRecords& records, platform::Console& console) {
  if (params.empty()) return ParseResult{};

  engine::BuildRegistries();
  engine::ResetRunState(records.job, platform::ProgramFolder());
  ApplyDefaults(records.settings, true);
  records.strings = text::BuildStringTable();

  ParseResult result = ReadParameters(params, records.settings, records.job);
  makeAbsolute(result.windowPaths, platform::WorkingFolder());
  records.inputs = result.inputs;
  records.batch = result.batch;
  switch (result.outcome) {
    case Outcome::Version:
    case Outcome::Help:
      if (console.open()) {
        console.setTitle(program.title);
        if (result.outcome == Outcome::Version) {
          console.printLine(program.version);
        } else {
          for (const std::string& line :
               HelpLines(platform::ProgramFileStem(), engine::InputFormatList())) {
            console.printLine(line);
          }
        }
        console.close();
      }
      break;
    case Outcome::Error:
      if (!console.open()) {
        // Without a console the error cannot be shown, and a console run
        // could not report either: the window front end takes over.
        result.outcome = Outcome::WindowFrontEnd;
        break;
      }
      console.setTitle(program.title);
      console.printLine("Error: " + result.error);
      if (result.pause) console.waitForKey();
      console.close();
      break;
    case Outcome::ConsoleRun:
      if (console.open()) {
        console.setTitle(program.title);
      } else {
        result.outcome = Outcome::WindowFrontEnd;
      }
      break;
    case Outcome::WindowFrontEnd:
    case Outcome::Uninstall:
    case Outcome::Screenshots:
      break;
  }
  return result;
}

bool AsksForConsoleRun(Parameters params) {
  const std::string first = OptionNameAt(params, 0);
  for (const FirstMode& mode : kFirstModes) {
    if (first == mode.name) return false;
  }
  for (size_t k = 0; k < params.size(); ++k) {
    const std::string name = OptionNameAt(params, k);
    if (name == "-I" || name == "--INPUT") return true;
  }
  return false;
}

void FinishConsoleRun(platform::Console& console, bool pause) {
  if (pause) {
    console.printLine("Press any key to exit.");
    console.waitForKey();
  }
  console.close();
}

}  // namespace kelvaro::cli
