#pragma once
// The console conversion of the files and folders named with "-i": banner,
// validation of the settings in a fixed order (the first failure prints one
// "Error: " line and ends the run), the settings echo of a debug run, the
// import, the worker thread and the final report. Every line goes to the
// console; the caller does the pause and the exit.
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/terminal_status.h"
#include "platform/console.h"
#include "settings/font_flags.h"

namespace kelvaro::cli {

inline constexpr std::string_view kVendorWebAddress = "https://www.vistrane.example";

// Exit status of a console run: every input converted; at least one file
// failed; the run refused before converting (an "Error: " line, or no file
// to convert); another instance holds the lock.
inline constexpr int kStatusConverted = 0;
inline constexpr int kStatusFileFailed = 1;
inline constexpr int kStatusRefused = 2;
inline constexpr int kStatusLocked = 3;

// Runs the conversion with what the parser left in records. programTitle is
// the banner's first line. Each failed file gets a line on the console's
// standard error, with programName first. With a status on a terminal, a
// batch of several files shows its progress there (not with quiet). The
// exit status.
int RunConsoleConversion(bool quiet, const std::string& programTitle, ConsoleRecords& records,
                         platform::Console& console, TerminalStatus* status = nullptr);

// 1 when text is one of the output formats, compared exactly ("psd" only).
bool IsValidConversion(std::string_view text);

// The text after the last "." of path, provided no space or folder
// separator follows it and the "." does not begin the path or a name in it;
// otherwise (and for a trailing ".") empty.
std::string PathExtension(std::string_view path);

// Where a console run writes: a relative folder (the empty one too) is taken
// from the working folder, as every command takes it (a leading "./"
// dropped), and the result ends with "/". workingFolder ends with "/".
std::string ResolveOutputFolder(std::string folder, const std::string& workingFolder);

}  // namespace kelvaro::cli
