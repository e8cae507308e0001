// The user manual shipped beside the program names every option that the
// help text shows and every key a profile may hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "settings/setting_fields.h"
#include "support/help_options.h"
#include "support/temp_dir.h"
#include "text/ascii.h"

namespace {

std::string manualText() {
  const std::filesystem::path manual =
      std::filesystem::path(KELVARO_BINARY).parent_path() / "kelvaro.html";
  return support::readFile(manual.string());
}

TEST(UserManual, NamesEveryOptionOfTheHelpText) {
  const std::string manual = manualText();
  ASSERT_FALSE(manual.empty()) << "kelvaro.html is not beside the program";
  const std::set<std::string> options = support::helpOptions();
  for (const char* expected : {"-h", "-?", "--help", "-i", "--input", "-o", "--output", "-c",
                               "--conversion", "--width", "--profile", "-q", "--pause",
                               "--version"}) {
    EXPECT_TRUE(options.count(expected)) << "help text no longer read right: " << expected;
  }
  for (const std::string& option : options) {
    EXPECT_NE(manual.find("<code>" + option), std::string::npos) << option;
  }
}

TEST(UserManual, NamesEveryProfileKey) {
  const std::string manual = manualText();
  ASSERT_FALSE(manual.empty());
  int keys = 0;
  for (const kelvaro::SettingField& field : kelvaro::SettingFields()) {
    if (!field.option) continue;
    ++keys;
    const std::string option = kelvaro::text::AsciiLower(field.option);
    // Written as an option of its own, not only as the start of a longer one.
    const std::regex written("<code>" + option + R"((=|</code>))");
    EXPECT_TRUE(std::regex_search(manual, written)) << option;
  }
  EXPECT_GT(keys, 0);
}

}  // namespace
