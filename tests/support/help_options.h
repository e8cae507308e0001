#pragma once
// The option names that build/kelvaro --help lists on its option lines:
// "-h", "-?", "--help", "-i", "--input" and so on.
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/run_program.h"

namespace support {

inline std::set<std::string> helpOptions() {
  const ProgramResult help = runKelvaro({"--help"});
  std::set<std::string> options;
  std::istringstream lines(help.out);
  const std::regex name(R"((^|[\s,])(-[a-z?]|--[a-z][a-z-]*))");
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  -", 0) != 0) continue;  // usage and example lines name no options
    for (std::sregex_iterator it(line.begin(), line.end(), name), end; it != end; ++it) {
      options.insert((*it)[2].str());
    }
  }
  return options;
}

}  // namespace support
