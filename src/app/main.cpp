// The program's entry: process-wide set-up, the command line, the
// one-instance lock, then the front end the command line asks for. The exit
// status tells a script what happened: 0 done, 1 a file failed, 2 refused
// before converting (or no window could open), 3 another instance holds the
// lock and took nothing of this start (cli/console_run.h).
#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/program_identity.h"
#include "app/second_start.h"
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

// What a window start holds while its window runs.
struct Held {
  platform::InstanceLock lock;
  std::unique_ptr<platform::InstanceListener> door;
};

// The door closes before the lock goes: a socket file removed later could
// already be the next instance's.
void release(void* context) {
  Held& held = *static_cast<Held*>(context);
  held.door.reset();
  held.lock.release();
}

void say(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", platform::ProgramFileStem().c_str(), line.c_str());
}

int refuseBesideAnotherInstance(const char* what) {
  say(std::string("another instance is running; ") + what);
  return cli::kStatusLocked;
}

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
  // A console run takes the lock before it reads a file or prints a line,
  // and a second one says on standard error that it was refused, so a
  // script can try again. Help, version and option errors need no lock.
  std::optional<platform::InstanceLock> lock;
  const char* const nothingConverted = "nothing was converted";
  if (cli::AsksForConsoleRun(params)) {
    lock = platform::InstanceLock::Acquire(program.title);
    if (!lock) return refuseBesideAnotherInstance(nothingConverted);
  }

  platform::StdConsole console(start.standardOutputOpen);
  const cli::ParseResult parsed = cli::ParseCommandLine(params, program, records, console);
  switch (parsed.outcome) {
    case cli::Outcome::Version:
    case cli::Outcome::Help:
      return 0;
    case cli::Outcome::Error:
      return cli::kStatusRefused;
    case cli::Outcome::ConsoleRun:
    {
      if (!lock) lock = platform::InstanceLock::Acquire(program.title);
      if (!lock) return refuseBesideAnotherInstance(nothingConverted);
      cli::TerminalStatus progress;
      const int status =
          cli::RunConsoleConversion(parsed.quiet, program.title, records, console, &progress);
      cli::FinishConsoleRun(console, parsed.pause);
      return status;
    }
    case cli::Outcome::WindowFrontEnd:
    case cli::Outcome::Uninstall:
    case cli::Outcome::Screenshots:
      break;
  }

  // A second window start hands its paths to the running window, which
  // adds them and comes to the front; what it did not take is said.
  if (!lock) lock = platform::InstanceLock::Acquire(program.title);
  if (!lock) {
    if (parsed.outcome != cli::Outcome::WindowFrontEnd) {
      return refuseBesideAnotherInstance("the window was not opened");
    }
    for (const std::string& path : parsed.windowPaths) {
      if (path.front() == '/') continue;
      say("the working folder cannot be named, so the running window cannot find " + path);
      return cli::kStatusRefused;
    }
    const app::HandoverTiming timing;
    app::SecondStart second = app::HandToRunningWindow(program.title, parsed.windowPaths,
                                                       platform::LaunchActivation(), timing);
    if (!second.lock) {
      const std::string line =
          app::SecondStartLine(second, parsed.windowPaths.size(), timing.wait);
      if (line.empty()) return 0;
      say(line);
      return cli::kStatusLocked;
    }
    lock = std::move(second.lock);
  }

  // The door opens before the window module loads, so that a start
  // meanwhile finds it; what it hands waits in the socket until the window
  // serves it.
  Held held{std::move(*lock), nullptr};
  if (parsed.outcome == cli::Outcome::WindowFrontEnd) {
    held.door = platform::InstanceListener::Listen(program.title);
  }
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
  window.channel = held.door.get();
  window.releaseLock = release;
  window.lockContext = &held;
  switch (parsed.outcome) {
    case cli::Outcome::Uninstall:
      window.mode = KELVARO_WINDOW_UNINSTALL;
      break;
    case cli::Outcome::Screenshots:
      window.mode = KELVARO_WINDOW_SCREENSHOTS;
      break;
    default:
      window.mode = KELVARO_WINDOW_MAIN;
      break;
  }
  return app::RunWindowMode(window, platform::ProgramFolder());
} catch (const std::bad_alloc&) {
  // Memory ran out before or after the conversion's own handling; the line
  // is written without asking for more.
  std::fputs("kelvaro: out of memory\n", stderr);
  return 1;
}
