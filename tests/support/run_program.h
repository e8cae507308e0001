#pragma once
// Starts the real kelvaro binary (or any program) with given arguments and
// extra environment, feeds it standard input, and collects its standard
// output and exit status. A watchdog kills it after a timeout so a hang shows
// up as a failed test, not a stuck suite.
#include <string>
#include <utility>
#include <vector>

namespace support {

struct ProgramResult {
  int status = -1;       // exit status, or -1 when it did not exit normally
  bool timedOut = false;
  std::string out;       // standard output
  std::string err;       // standard error
};

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::string& input = "", int timeoutSeconds = 60);

// Runs build/kelvaro.
ProgramResult runKelvaro(const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::string& input = "", int timeoutSeconds = 60);

}  // namespace support
