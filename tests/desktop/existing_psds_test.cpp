// What a run from the window does with the PSDs that stand under its output
// names: as the preference says, or as the user answers the question, which
// comes only when something would be replaced.
#include "desktop/existing_psds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/formats.h"
#include "engine/jpeg_fixtures.h"
#include "support/answering_dialogs.h"
#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

namespace fs = std::filesystem;

// Three 8x8 photos a, b and c, converted to PSD with automatic depth, so their outputs are a.psd,
// b.psd and c.psd in the output folder.
class ExistingPsdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::BuildRegistries();
    ApplyDefaults(settings, false);
    engine::ResetRunState(job, "/usr/bin/");
    job.outputFolder = dir.file("out/");
    job.outputFormat = "psd";
    job.autoBpp = 1;
    fs::create_directories(job.outputFolder);
    for (const char* name : {"a", "b", "c"}) {
      const std::string photo =
          dir.write(std::string("in/") + name + ".jpg", support::makeJpegBytes(8, 8));
      files.push_back({photo, "", ""});
    }
  }

  support::TempDir dir{"existing-psds"};
  Settings settings;
  engine::Job job;
  std::vector<engine::BatchFile> files;
  text::StringTable strings = text::BuildStringTable();
  support::AnsweringDialogs dialogs;
};

TEST_F(ExistingPsdsTest, ThePreferenceOrTheAnswerDecidesAndOnlyAReplacementIsAsked) {
  // Lies outside the three button indexes and is turned into an empty choice below, standing for
  // Escape.
  constexpr size_t kNoAnswer = 9;
  struct Case {
    const char* name;
    ExistingPsd preference;
    std::vector<const char*> existing;  // outputs there before the run
    size_t answer;                      // kNoAnswer: Escape
    bool asked, runs, skips;
  };
  // Answers are button indexes: 0 Replace, 1 Skip, 2 Cancel. A folder under an output name is not
  // counted as a file to replace, so no question is asked, and an out-of-range preference behaves
  // like Ask.
  const Case cases[] = {
      {"replace: never asked", ExistingPsd::Replace, {"a.psd"}, 1, false, true, false},
      {"skip: never asked", ExistingPsd::Skip, {"a.psd"}, 0, false, true, true},
      {"ask, nothing there", ExistingPsd::Ask, {}, 1, false, true, false},
      {"ask, a folder there fails, not replaced", ExistingPsd::Ask, {"a.psd/"}, 1, false, true,
       false},
      {"ask, replace", ExistingPsd::Ask, {"b.psd"}, 0, true, true, false},
      {"ask, skip", ExistingPsd::Ask, {"b.psd"}, 1, true, true, true},
      {"ask, cancel", ExistingPsd::Ask, {"b.psd"}, 2, true, false, false},
      {"ask, escape cancels", ExistingPsd::Ask, {"b.psd"}, kNoAnswer, true, false, false},
      {"an unknown preference asks", static_cast<ExistingPsd>(7), {"c.psd"}, 1, true, true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied for each case so that outputs from earlier cases do not count.
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    for (const std::string there : c.existing) {
      // A trailing '/' marks a folder to create in place of a file.
      if (there.ends_with('/')) {
        fs::create_directories(job.outputFolder + there);
      } else {
        dir.write("out/" + there, "older");
      }
    }
    settings.Advanced.whenPsdExists = c.preference;
    dialogs.boxes.clear();
    // An empty optional makes the dialogs answer as if Escape were pressed.
    dialogs.choice = c.answer == kNoAnswer ? std::nullopt : std::optional<size_t>(c.answer);
    const ExistingPsdDecision decision =
        DecideExistingPsds(settings, job, files, strings, dialogs);
    // At most one question is asked for the whole run, and only when a file would be replaced.
    EXPECT_EQ(dialogs.boxes.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(decision.run, c.runs);
    EXPECT_EQ(decision.skipExisting, c.skips);
  }
}

// The question counts what would be replaced and names the first of it;
// Enter skips, so that a hurried key replaces nothing.
TEST_F(ExistingPsdsTest, TheQuestionSaysHowManyAndNamesTheFirst) {
  struct Case {
    std::vector<const char*> existing;
    std::string text;
  };
  const std::string out = job.outputFolder;
  // c.psd is written before b.psd, yet b.psd is named: the first is taken in file-list order, not
  // by when the file was written.
  const Case cases[] = {
      {{"b.psd"},
       "The PSD file this conversion would write exists already:\r\n" + out +
           "b.psd\r\n\r\nDo you want to replace it, or skip its photo?"},
      {{"c.psd", "b.psd"},
       "2 PSD files this conversion would write exist already, the first of them:\r\n" + out +
           "b.psd\r\n\r\nDo you want to replace them, or skip their photos?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    for (const char* there : c.existing) dir.write(std::string("out/") + there, "older");
    dialogs.boxes.clear();
    DecideExistingPsds(settings, job, files, strings, dialogs);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    const support::AnsweringDialogs::Box& box = dialogs.boxes[0];
    EXPECT_EQ(box.title, "PSD Files Exist");
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.buttons, (std::vector<std::string>{"&Replace", "&Skip", "&Cancel"}));
    // Button 1 is "&Skip", so pressing Enter skips and replaces nothing.
    EXPECT_EQ(box.presetButton, 1u);
  }
}

}  // namespace
}  // namespace kelvaro::desktop
