// The program's entry: process-wide set-up, the one-instance lock, then the
// command line decides which front end runs. The exit status is 0 on every
// path; failures are reported as text only.
#include <new>
#include <string>
#include <vector>

#include "app/program_identity.h"
#include "app/window_loader.h"
#include "cli/command_line.h"
#include "cli/console_run.h"
#include "engine/psd_writer.h"
#include "platform/console.h"
#include "platform/instance_lock.h"
#include "platform/paths.h"
#include "platform/process.h"

using namespace kelvaro;

namespace {

void releaseLock(void* lock) { static_cast<platform::InstanceLock*>(lock)->release(); }

}  // namespace

int main(int argc, char** argv) try {
  const platform::ProcessStart start = platform::PrepareProcess();

  // The records the front ends work on. The format lists and registries are
  // constant tables that the engine builds on first use.
  cli::ConsoleRecords records;
  engine::InitPsdWriter();

  const cli::ProgramIdentity program{
      app::MakeProgramTitle(app::kProgramName, app::kVersionNumber),
      app::FormatVersionNumber(app::kVersionNumber)};
  // A second instance, console runs included, ends before it looks at its
  // command line, without a word.
  auto lock = platform::InstanceLock::Acquire(program.title);
  if (!lock) return 0;

  const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);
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
  window.releaseLock = releaseLock;
  window.lockContext = &*lock;
  switch (parsed.outcome) {
    case cli::Outcome::ConsoleRun:
      cli::RunConsoleConversion(parsed.quiet, program.title, records, console);
      cli::FinishConsoleRun(console, parsed.pause);
      return 0;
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
    case cli::Outcome::Error:
      return 0;
  }
  app::RunWindowMode(window, platform::ProgramFolder());
  return 0;
} catch (const std::bad_alloc&) {
  // Memory ran out before or after the conversion's own handling: the exit
  // status stays 0 all the same.
  return 0;
}
