// The program's entry: process-wide set-up, the one-instance lock, then the
// command line decides which front end runs. The exit status tells a script
// what happened: 0 done, 1 a file failed, 2 refused before converting, 3
// another instance holds the lock (cli/console_run.h).
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "app/program_identity.h"
#include "app/window_loader.h"
#include "cli/command_line.h"
#include "cli/console_run.h"
#include "platform/console.h"
#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "platform/process.h"

using namespace kelvaro;

namespace {

void releaseLock(void* lock) { static_cast<platform::InstanceLock*>(lock)->release(); }

// How long a second start waits for the running window to take its paths.
// The window answers from its event loop, inside its dialogs too: one that
// has not answered by then hangs, and the start ends as if nobody listened.
constexpr std::chrono::seconds kHandoverWait{5};

}  // namespace

int main(int argc, char** argv) try {
  const platform::ProcessStart start = platform::PrepareProcess();

  // The records the front ends work on. The format lists and registries are
  // constant tables that the engine builds on first use; the PSD writer sets
  // itself up at the first write, so a run that writes nothing never pays
  // for it.
  cli::ConsoleRecords records;

  const cli::ProgramIdentity program{
      app::MakeProgramTitle(app::kProgramName, app::kVersionNumber),
      app::FormatVersionNumber(app::kVersionNumber)};
  const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);
  // A second console run says on standard error that it was refused, so a
  // script can try again. A second window start hands its paths to the
  // running window, which adds them and comes to the front; it ends without
  // a word either way (when a console run holds the lock, nobody listens).
  auto lock = platform::InstanceLock::Acquire(program.title);
  if (!lock) {
    if (cli::AsksForConsoleRun(params)) {
      std::fprintf(stderr, "%s: another instance is running; nothing was converted\n",
                   platform::ProgramFileStem().c_str());
      return cli::kStatusLocked;
    }
    if (const auto paths = cli::WindowStartPaths(params, platform::WorkingFolder())) {
      platform::HandPathsToRunningInstance(program.title, *paths, kHandoverWait);
    }
    return 0;
  }

  platform::StdConsole console(start.standardOutputOpen);
  const cli::ParseResult parsed = cli::ParseCommandLine(params, program, records, console);
  // The window modes run in the window module; it loads Qt.
  KelvaroWindowStart window{};
  window.argc = argc;
  window.argv = argv;
  window.programName = app::kProgramName.data();
  window.programTitle = program.title.c_str();
  window.versionText = program.version.c_str();
  window.shortName = app::kShortName.data();
  window.versionNumber = app::kVersionNumber;
  window.screenshotFolder = parsed.screenshotFolder.c_str();
  std::vector<const char*> paths;
  for (const std::string& path : parsed.windowPaths) paths.push_back(path.c_str());
  window.paths = paths.data();
  window.pathCount = static_cast<int>(paths.size());
  window.releaseLock = releaseLock;
  window.lockContext = &*lock;
  switch (parsed.outcome) {
    case cli::Outcome::ConsoleRun:
    {
      cli::TerminalStatus progress;
      const int status =
          cli::RunConsoleConversion(parsed.quiet, program.title, records, console, &progress);
      cli::FinishConsoleRun(console, parsed.pause);
      return status;
    }
    case cli::Outcome::WindowFrontEnd:
      window.mode = KELVARO_WINDOW_MAIN;
      break;
    case cli::Outcome::Uninstall:
      window.mode = KELVARO_WINDOW_UNINSTALL;
      break;
    case cli::Outcome::Screenshots:
      window.mode = KELVARO_WINDOW_SCREENSHOTS;
      break;
    case cli::Outcome::Version:
    case cli::Outcome::Help:
      return 0;
    case cli::Outcome::Error:
      return cli::kStatusRefused;
  }
  app::RunWindowMode(window, platform::ProgramFolder());
  return 0;
} catch (const std::bad_alloc&) {
  // Memory ran out before or after the conversion's own handling; the line
  // is written without asking for more.
  std::fputs("kelvaro: out of memory\n", stderr);
  return 1;
}
