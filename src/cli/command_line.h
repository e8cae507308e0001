#pragma once
// The console front end's entry: reads the command line into the settings
// and the job, prints help, version or an option error, and tells the caller
// what comes next. Every path ends the process with status 0; the caller
// does the ending.
#include <string>
#include <vector>

#include "cli/option_values.h"
#include "cli/profile.h"
#include "engine/run_records.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "text/string_table.h"

namespace kelvaro::cli {

// An option value, in one parameter or joined from several, holds up to
// this many bytes; a longer one is refused as an option error. No path or
// text the program can use comes near it, and it bounds what one option can
// cost.
inline constexpr size_t kMaxJoinedBytes = 32 * 1024;

enum class Outcome {
  WindowFrontEnd,  // no parameters, or neither an error nor an input option
  ConsoleRun,      // an input option was met and every parameter was read
  Uninstall,       // "-U" as the first parameter
  Screenshots,     // "-T" as the first parameter
  Version,         // "-V" or "--VERSION" as the first parameter
  Help,            // "-H", "-?" or "--HELP" as the first parameter
  Error,           // the parse stopped at the option named in error
};

struct ParseResult {
  Outcome outcome = Outcome::WindowFrontEnd;
  std::string error;             // "Incorrect number of parameters", "Invalid profile file"
  bool quiet = false;            // "-q"
  bool pause = false;            // "-p"
  std::string screenshotFolder;  // the parameter after "-T"
  // Every "-i" value and, once one was met, every bare parameter after it.
  std::vector<std::string> inputs;
  // A window start's bare parameters ("kelvaro a.jpg photos/"), in order:
  // what the window opens with. Empty for every other outcome.
  // ParseCommandLine makes them absolute.
  std::vector<std::string> windowPaths;
  BatchOptions batch;
};

// The first-parameter modes, then every parameter from left to right into
// settings and job, applying profiles where they are named. The caller has
// applied the defaults; the first error stops the reading.
ParseResult ReadParameters(Parameters params, Settings& settings, engine::Job& job);

// What the console front end works on for one process.
struct ConsoleRecords {
  Settings settings;
  engine::Job job;
  engine::Progress progress;  // what the last run published, copied after its worker ended
  text::StringTable strings;
  // The inputs of a console run; none: job.inputBaseFolder alone.
  std::vector<std::string> inputs;
  BatchOptions batch;
};

// The names the console shows: the program title (console window title)
// and the version text ("-v").
struct ProgramIdentity {
  std::string title;
  std::string version;
};

// The whole parse: with no parameters at all nothing is touched and the
// window front end is due. Otherwise the registries, the run state, the
// console defaults and the string table are set up, the parameters read,
// and help, version or an option error printed (with the key wait of "-p"
// after an error). The result says what the caller does next: start the
// window front end, run the console conversion (the console title is set
// already), show the uninstall page or take the screenshots; for the other
// outcomes everything has been done.
ParseResult ParseCommandLine(Parameters params, const ProgramIdentity& program,
                             ConsoleRecords& records, platform::Console& console);

// Whether the parameters start a console run (an input option among them,
// and no mode of the first parameter): whether the lock is taken before the
// parameters are read, without reading any file.
bool AsksForConsoleRun(Parameters params);

// After a console conversion: "Press any key to exit." and the key wait when
// pause is set, then the console is closed.
void FinishConsoleRun(platform::Console& console, bool pause);

}  // namespace kelvaro::cli
