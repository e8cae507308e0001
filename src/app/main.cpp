// The program's entry: process-wide set-up, the one-instance lock, then the
// command line decides which front end runs. The exit status is 0 on every
// path; failures are reported as text only.
#include <new>
#include <string>
#include <vector>

#include "app/program_identity.h"
#include "cli/command_line.h"
#include "cli/console_run.h"
#include "engine/psd_writer.h"
#include "platform/console.h"
#include "platform/instance_lock.h"
#include "platform/process.h"

using namespace kelvaro;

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
  const auto lock = platform::InstanceLock::Acquire(program.title);
  if (!lock) return 0;

  const std::vector<std::string> params(argv + (argc > 0 ? 1 : 0), argv + argc);
  platform::StdConsole console(start.standardOutputOpen);
  const cli::ParseResult parsed = cli::ParseCommandLine(params, program, records, console);
  switch (parsed.outcome) {
    case cli::Outcome::ConsoleRun:
      cli::RunConsoleConversion(parsed.quiet, program.title, records, console);
      cli::FinishConsoleRun(console, parsed.pause);
      return 0;
    case cli::Outcome::WindowFrontEnd:
      // The window front end takes over here.
      return 0;
    case cli::Outcome::Uninstall:
    case cli::Outcome::Screenshots:
      return 0;
    case cli::Outcome::Version:
    case cli::Outcome::Help:
    case cli::Outcome::Error:
      return 0;
  }
  return 0;
} catch (const std::bad_alloc&) {
  // Memory ran out before or after the conversion's own handling: the exit
  // status stays 0 all the same.
  return 0;
}
