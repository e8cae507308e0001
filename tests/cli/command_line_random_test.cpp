// Random command lines: whatever arrives, the parse ends in one of its
// outcomes and prints only what that outcome prints.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "settings/setting_fields.h"
#include "text/ascii.h"

namespace kelvaro::cli {
namespace {

// Builds random parameter lists from every option name of the settings table plus the control
// names, with values glued from awkward pieces; the fixed seed makes each run draw the same lines.
class ParameterMaker {
 public:
  explicit ParameterMaker(uint32_t seed) : random_(seed) {
    for (const SettingField& row : SettingFields()) {
      if (row.option) names_.push_back(row.option);
    }
    // Besides the control options, a lone dash, a double dash and an empty name are drawn too.
    for (const char* name : {"-i", "-o", "-c", "-d", "-q", "-p", "--input", "--output",
                             "--conversion", "--profile", "--debug", "--quiet", "--pause", "-v",
                             "-h", "-?", "-u", "-t", "--help", "--version", "-", "--", ""}) {
      names_.push_back(name);
    }
  }

  // About one line in 50 holds 2000 to 3999 parameters; the others hold 0 to 11.
  std::vector<std::string> commandLine() {
    // Mostly short lines, now and then thousands of parameters.
    const size_t count = pick(50) == 0 ? 2000 + pick(2000) : pick(12);
    std::vector<std::string> params;
    params.reserve(count);
    for (size_t i = 0; i < count; ++i) params.push_back(parameter());
    return params;
  }

 private:
  // Uniform from 0 to n - 1; each caller passes a positive n, as a zero n would wrap n - 1.
  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  // One parameter in six is a bare value, one a bare name, and the other four a name with a value,
  // three times in four joined by "=".
  std::string parameter() {
    switch (pick(6)) {
      case 0: return value();
      case 1: return caseMixed(names_[pick(names_.size())]);
      default: {
        std::string p = caseMixed(names_[pick(names_.size())]);
        if (pick(4) != 0) p += "=";
        return p + value();
      }
    }
  }

  // Half the names are lowered, and one in eight gains a space on each side, so matching must cope
  // with both.
  std::string caseMixed(std::string name) {
    if (pick(2) == 0) name = text::AsciiLower(name);
    if (pick(8) == 0) name = " " + name + " ";
    return name;
  }

  // A value is zero to five pieces, among them stray quotes, broken UTF-8 bytes, numbers too large
  // for an int and Windows-style paths.
  std::string value() {
    static const char* const pieces[] = {
        "\"", "\"\"", " ", "-", "--", "=", "$", "%", "+", "1", "-5", "$ff", "%101", "640",
        "99999999999", "0.5", "NaN", "+Infinity", "lanczos", "BAYER8", "photo.jpg", "/tmp/",
        "\xFF\xFE", "\xC3", "\xE2\x82", "\x01", "\t", "C:\\My", "\xC2\xA9"};
    std::string v;
    const size_t count = pick(6);
    for (size_t i = 0; i < count; ++i) v += pieces[pick(std::size(pieces))];
    // One value in 200 also gets a run of 20000 to 79999 copies of one lowercase letter.
    if (pick(200) == 0) v += std::string(20000 + pick(60000), static_cast<char>('a' + pick(26)));
    return v;
  }

  std::mt19937 random_;
  std::vector<std::string> names_;
};

// The lines each outcome prints: the help text is 45 lines, the version and an error one each, any
// other outcome nothing.
size_t linesFor(Outcome outcome) {
  switch (outcome) {
    case Outcome::Help: return 45;
    case Outcome::Version: return 1;
    case Outcome::Error: return 1;
    default: return 0;
  }
}

TEST(ParseCommandLineRandom, EveryCommandLineEndsInAnOutcomeWithItsOwnOutput) {
  ParameterMaker maker(20261211);
  const ProgramIdentity program{"Vistrane JPG to PSD 2.9", "2.9"};
  // One counter per outcome, indexed by the outcome's number.
  int seen[7] = {};
  for (int round = 0; round < 4000; ++round) {
    const std::vector<std::string> params = maker.commandLine();
    ConsoleRecords records;
    platform::RecordingConsole console;
    const ParseResult result = ParseCommandLine(params, program, records, console);
    const std::vector<std::string> lines = console.lines();
    // An outcome must print exactly its own line count, never a stray warning beside it.
    ASSERT_EQ(lines.size(), linesFor(result.outcome)) << "round " << round;
    ++seen[static_cast<int>(result.outcome)];
    if (result.outcome == Outcome::Error) {
      // An error line always starts with "Error: ".
      ASSERT_EQ(lines[0].rfind("Error: ", 0), 0u) << "round " << round;
    }
    // However many parameters a quoted value joins, the input folder stays within 128 KiB.
    ASSERT_LE(records.job.inputBaseFolder.size(), 128u * 1024) << "round " << round;
  }
  // The generator reaches every outcome but the two that only "-u" and "-t"
  // first can give, and those too.
  for (int outcome = 0; outcome < 7; ++outcome) EXPECT_GT(seen[outcome], 0) << outcome;
}

}  // namespace
}  // namespace kelvaro::cli
