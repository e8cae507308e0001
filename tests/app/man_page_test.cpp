// The manual page documents what the program reads: every option of the help
// text, every option and profile key of the settings table with the kind of
// value it takes and all its keywords, and only filename tokens that exist.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/naming.h"
#include "settings/keywords.h"
#include "settings/setting_fields.h"
#include "support/help_options.h"
#include "support/temp_dir.h"
#include "text/ascii.h"

namespace {

// One tagged paragraph of the page: its heading line and the lines under it.
struct Entry {
  std::string heading;
  std::string body;
};

// The page's source with the roff escapes that matter here undone: "\-" is a
// dash and font changes vanish.
std::string PlainLine(std::string line) {
  line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
  line = std::regex_replace(line, std::regex(R"(\\-)"), "-");
  line = std::regex_replace(line, std::regex(R"(\\&)"), "");
  return line;
}

std::vector<Entry> TaggedParagraphs(const std::string& page) {
  std::vector<Entry> entries;
  std::istringstream lines(page);
  bool inEntry = false, wantHeading = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(".TP", 0) == 0) {
      entries.push_back({});
      inEntry = wantHeading = true;
    } else if (line.rfind(".SH", 0) == 0 || line.rfind(".SS", 0) == 0 ||
               line.rfind(".PP", 0) == 0 || line.rfind(".IP", 0) == 0) {
      inEntry = false;
    } else if (inEntry && wantHeading) {
      entries.back().heading = PlainLine(line);
      wantHeading = false;
    } else if (inEntry) {
      entries.back().body += PlainLine(line) + "\n";
    }
  }
  return entries;
}

// The entries whose heading names the option (a whole name: "--width" is
// not "--width-unit"); with how it is written there ("--width=NUM" or
// "--invert").
std::vector<std::pair<const Entry*, std::string>> EntriesOf(const std::vector<Entry>& entries,
                                                            const std::string& option) {
  std::vector<std::pair<const Entry*, std::string>> found;
  const std::regex written("(^|[ ,])(" + option + R"((=[A-Z]+)?)([ ,]|$))");
  for (const Entry& entry : entries) {
    std::smatch match;
    if (std::regex_search(entry.heading, match, written)) found.emplace_back(&entry, match[2]);
  }
  return found;
}

class ManPage : public ::testing::Test {
 protected:
  void SetUp() override {
    page_ = support::readFile(std::string(KELVARO_SOURCE_DIR) + "/doc/kelvaro.1");
    ASSERT_FALSE(page_.empty()) << "doc/kelvaro.1 is missing";
    entries_ = TaggedParagraphs(page_);
  }
  std::string page_;
  std::vector<Entry> entries_;
};

TEST_F(ManPage, DocumentsEveryOptionOfTheHelpText) {
  const std::set<std::string> options = support::helpOptions();
  ASSERT_TRUE(options.count("--profile") && options.count("-i") && options.count("-?"))
      << "the help text is no longer read right";
  for (const std::string& option : options) {
    const std::string pattern = option == "-?" ? R"(-\?)" : option;
    EXPECT_FALSE(EntriesOf(entries_, pattern).empty()) << option << " has no entry";
  }
}

TEST_F(ManPage, DocumentsEverySettingOptionWithItsValueAndKeywords) {
  for (const kelvaro::SettingField& field : kelvaro::SettingFields()) {
    if (!field.option) continue;
    const std::string option = kelvaro::text::AsciiLower(field.option);
    const auto found = EntriesOf(entries_, option);
    ASSERT_EQ(found.size(), 1u) << option << " should have exactly one entry";
    const auto& [entry, written] = found.front();
    const bool takesValue = field.value != kelvaro::OptionValue::Flag;
    EXPECT_EQ(written.find('=') != std::string::npos, takesValue)
        << option << " is written " << written;
    if (field.value != kelvaro::OptionValue::Keyword) continue;
    EXPECT_EQ(written, option + "=KEYWORD");
    for (const kelvaro::Keyword& keyword : kelvaro::KeywordsOf(field.keywords)) {
      const std::regex listed(R"((^|[\s,(]))" + std::string(keyword.text) + R"(([\s,.)]|$))");
      EXPECT_TRUE(std::regex_search(entry->body, listed))
          << option << " does not list " << keyword.text;
    }
  }
}

TEST_F(ManPage, NamesOnlyFilenameTokensTheProgramExpands) {
  const size_t start = page_.find(".SH FILENAME MASK");
  const size_t end = page_.find(".SH", start + 1);
  ASSERT_NE(start, std::string::npos);
  const std::string section = page_.substr(start, end - start);
  kelvaro::Settings settings;
  kelvaro::engine::Job job;
  job.inputFile = "/photos/Holiday.jpg";
  job.outputFormat = "psd";
  const std::regex token(R"(^\.B (%[a-z\[\]]+%)$)");
  int tokens = 0;
  std::istringstream lines(section);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, token)) continue;
    ++tokens;
    settings.Advanced.filenameMask = "<" + match[1].str() + ">";
    const std::string name = kelvaro::engine::ExpandFileNameMask(settings, job);
    EXPECT_EQ(name.find(match[1].str()), std::string::npos) << match[1] << " is not a token";
    EXPECT_NE(name, "<>") << match[1] << " expands to nothing";
  }
  // The whole table: name (4), extension (3), date and time (6), picture
  // (4), random number and counter.
  EXPECT_EQ(tokens, 19);
}

}  // namespace
