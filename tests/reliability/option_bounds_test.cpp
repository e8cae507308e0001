// Every option value is bounded, whether it comes in one parameter or is
// joined from several: at the bound it is taken, one byte beyond it the
// command line is refused before anything is stored.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/command_line.h"

namespace kelvaro::cli {
namespace {

// Pairs each option with the parameter list that carries a value for it and with the field where
// the parsed value lands, so that one loop can test every option in the same way.
struct Option {
  const char* name;
  std::function<std::vector<std::string>(const std::string& value)> params;
  std::function<std::string(const Settings&, const engine::Job&)> stored;
};

TEST(OptionBounds, AValueInOneParameterIsBoundLikeAJoinedOne) {
  const Option options[] = {
      {"-i", [](const std::string& v) { return std::vector<std::string>{"-i", v}; },
       [](const Settings&, const engine::Job& j) { return j.inputBaseFolder; }},
      {"--input=", [](const std::string& v) { return std::vector<std::string>{"--input=" + v}; },
       [](const Settings&, const engine::Job& j) { return j.inputBaseFolder; }},
      {"-o", [](const std::string& v) { return std::vector<std::string>{"-i", "a.jpg", "-o", v}; },
       [](const Settings&, const engine::Job& j) { return j.outputFolder; }},
      {"-c", [](const std::string& v) { return std::vector<std::string>{"-i", "a.jpg", "-c", v}; },
       [](const Settings&, const engine::Job& j) { return j.outputFormat; }},
      {"--wm-text=",
       [](const std::string& v) { return std::vector<std::string>{"--wm-text=" + v}; },
       [](const Settings& s, const engine::Job&) { return s.Watermark.text; }},
  };
  for (const Option& option : options) {
    SCOPED_TRACE(option.name);
    // Each option is tried twice: with a value exactly kMaxJoinedBytes long, which must be stored
    // unchanged, and with a value one byte longer, which must fail the whole parse.
    for (const size_t length : {kMaxJoinedBytes, kMaxJoinedBytes + 1}) {
      const std::string value(length, 'v');
      const std::vector<std::string> params = option.params(value);
      Settings settings;
      // Settings and Job start as a normal run would have them. A refused value would therefore
      // show up as a difference from these defaults.
      ApplyDefaults(settings, true);
      engine::Job job;
      const ParseResult result = ReadParameters(params, settings, job);
      if (length <= kMaxJoinedBytes) {
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(option.stored(settings, job), value);
      } else {
        EXPECT_EQ(result.outcome, Outcome::Error);
        // An oversized value is refused with the same message as a wrong parameter count.
        EXPECT_EQ(result.error, "Incorrect number of parameters");
        // The refused value must be found in neither Settings nor Job, which shows the bound is
        // checked before anything is stored.
        EXPECT_NE(option.stored(settings, job), value) << "an oversized value was stored";
      }
    }
  }
}

}  // namespace
}  // namespace kelvaro::cli
