// The window front end's save: a configuration that could not be read at
// start is kept under a backup name before the defaults go over it, and a
// save that fails says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "desktop/settings_save.h"
#include "settings/config.h"
#include "text/string_table.h"
#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

// Each test gets a fresh temporary folder and a FrontEnd holding the strings, a config path inside
// that folder and the default settings.
class SettingsSaveTest : public ::testing::Test {
 protected:
  SettingsSaveTest() {
    frontEnd.strings = text::BuildStringTable();
    frontEnd.config.file = dir.file("config.ini");
    ApplyDefaults(frontEnd.settings, false);
  }

  // Loads as the window front end does at start.
  void start() {
    // Only a failed load asks why the file was unread, so after a good load unreadConfig keeps its
    // default.
    if (!LoadConfig(frontEnd.settings, frontEnd.config.file)) {
      frontEnd.unreadConfig = ExamineUnreadConfig(frontEnd.config.file);
    }
  }

  support::TempDir dir{"settings-save"};
  FrontEnd frontEnd;
};

TEST_F(SettingsSaveTest, AFileTooLargeToReadIsKeptBeforeTheDefaultsAreWritten) {
  // A valid header and section padded past kMaxFileBytes with comment characters, so only the size
  // keeps it from being read; the backup must still match it byte for byte.
  std::string large = "\xEF\xBB\xBF\r\n[General]\r\nLanguage = mine\r\n";
  large.append(text::IniDocument::kMaxFileBytes, ';');
  dir.write("config.ini", large);
  start();
  EXPECT_EQ(frontEnd.unreadConfig, UnreadConfig::Unreadable);
  const SettingsSave save = SaveSettings(frontEnd, frontEnd.settings);
  EXPECT_TRUE(save.saved) << save.problem;
  EXPECT_EQ(frontEnd.configSetAside, dir.file("config.ini.unreadable"));
  EXPECT_EQ(support::readFile(dir.file("config.ini.unreadable")), large);
  // The file loads again, so the save wrote readable defaults over it.
  EXPECT_TRUE(LoadConfig(frontEnd.settings, frontEnd.config.file));
  // Set aside once: the next save only writes.
  EXPECT_TRUE(SaveSettings(frontEnd, frontEnd.settings).saved);
  EXPECT_FALSE(std::filesystem::exists(dir.file("config.ini.unreadable.1")));
}

TEST_F(SettingsSaveTest, AnEarlierBackupIsNeverReplaced) {
  dir.write("config.ini.unreadable", "the first one");
  dir.write("config.ini", std::string(text::IniDocument::kMaxFileBytes + 1, 'x'));
  start();
  EXPECT_TRUE(SaveSettings(frontEnd, frontEnd.settings).saved);
  EXPECT_EQ(support::readFile(dir.file("config.ini.unreadable")), "the first one");
  // When the backup name is taken, the new backup gets ".1" added to it.
  EXPECT_EQ(support::readFile(dir.file("config.ini.unreadable.1")).size(),
            text::IniDocument::kMaxFileBytes + 1);
}

// A missing file leaves nothing to keep. A folder at the config path is reported as NotAFile and
// is never moved; the save then fails with the system's reason, and the folder's contents stay.
TEST_F(SettingsSaveTest, AMissingFileOrAFolderIsNoReasonForABackup) {
  start();
  EXPECT_EQ(frontEnd.unreadConfig, UnreadConfig::Missing);
  EXPECT_TRUE(SaveSettings(frontEnd, frontEnd.settings).saved);
  EXPECT_TRUE(frontEnd.configSetAside.empty());

  std::filesystem::remove(frontEnd.config.file);
  std::filesystem::create_directories(dir.file("config.ini/inside"));
  // A fresh FrontEnd clears the earlier unreadConfig and configSetAside, so the constructor's
  // setup is done again by hand.
  frontEnd = FrontEnd{};
  frontEnd.strings = text::BuildStringTable();
  frontEnd.config.file = dir.file("config.ini");
  start();
  EXPECT_EQ(frontEnd.unreadConfig, UnreadConfig::NotAFile);
  const SettingsSave save = SaveSettings(frontEnd, frontEnd.settings);
  EXPECT_FALSE(save.saved);
  EXPECT_NE(save.problem.find("Is a directory"), std::string::npos) << save.problem;
  EXPECT_TRUE(std::filesystem::exists(dir.file("config.ini/inside")));
}

TEST_F(SettingsSaveTest, AFailedSaveNamesTheFileAndTheReason) {
  frontEnd.config.file = dir.file("no/such/folder/config.ini");
  const SettingsSave save = SaveSettings(frontEnd, frontEnd.settings);
  EXPECT_FALSE(save.saved);
  // The message holds the path, the system's error text and a note that the settings stay in force
  // until the program ends.
  EXPECT_EQ(save.problem, "The settings could not be saved in " + frontEnd.config.file +
                              ": No such file or directory. They stay in force until the "
                              "program ends.");
}

}  // namespace
}  // namespace kelvaro::desktop
