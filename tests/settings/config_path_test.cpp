/*
 * Checks how a config location is built from an application data folder, a title and a short name,
 * how the user's location follows XDG_CONFIG_HOME, and how CreateConfigFolders makes its folders.
 * The expected paths show that the title's first word becomes the vendor folder, that a trailing
 * slash on the data folder is optional, and that an empty data folder gives empty paths. Folder
 * creation must succeed again when the folders already exist, leave both folders at mode 0700, and
 * fail when a file stands in a folder's place or the location is empty.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "settings/config_path.h"
#include "support/temp_dir.h"

namespace kelvaro {
namespace {

TEST(ConfigLocation, IsTheVendorAndShortNameFoldersInTheApplicationDataFolder) {
  struct Case { const char* appData; const char* title; const char* folder; const char* file; };
  const Case cases[] = {
      {"/home/ann/.config/", "Vistrane JPG to PSD", "/home/ann/.config/Vistrane/kelvaro/",
       "/home/ann/.config/Vistrane/kelvaro/config.ini"},
      {"/xdg", "Vistrane JPG to PSD", "/xdg/Vistrane/kelvaro/", "/xdg/Vistrane/kelvaro/config.ini"},
      {"/xdg/", "Solo", "/xdg/Solo/kelvaro/", "/xdg/Solo/kelvaro/config.ini"},
      {"", "Vistrane JPG to PSD", "", ""},
  };
  for (const Case& c : cases) {
    const ConfigLocation location = ConfigLocationIn(c.appData, c.title, "kelvaro");
    EXPECT_EQ(location.folder, c.folder) << c.appData;
    EXPECT_EQ(location.file, c.file) << c.appData;
  }
  // The vendor folder is the title's first word under the data folder, and it ends in a slash.
  EXPECT_EQ(ConfigLocationIn("/xdg/", "Vistrane JPG to PSD", "kelvaro").vendorFolder,
            "/xdg/Vistrane/");
}

TEST(ConfigLocation, FollowsXdgConfigHome) {
  support::TempDir dir("xdg");
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  const std::string restore = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  const ConfigLocation location = UserConfigLocation("Vistrane JPG to PSD", "kelvaro");
  // The variable is put back right after the call so later tests see the earlier value; a variable
  // that was unset comes back set to empty.
  setenv("XDG_CONFIG_HOME", restore.c_str(), 1);
  // The expected file is joined to dir.path() with no slash, so the check relies on dir.path()
  // ending in one.
  EXPECT_EQ(location.file, dir.path() + "Vistrane/kelvaro/config.ini");
}

TEST(CreateConfigFolders, MakesTheMissingFoldersPrivateToTheUser) {
  support::TempDir dir("xdg");
  const ConfigLocation location =
      ConfigLocationIn(dir.file("not-yet/.config"), "Vistrane JPG to PSD", "kelvaro");
  ASSERT_TRUE(CreateConfigFolders(location));
  ASSERT_TRUE(CreateConfigFolders(location));  // already there
  struct stat info {};
  ASSERT_EQ(stat(location.folder.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  // Only the permission bits are compared, with the file-type bits masked off.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(location.vendorFolder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(CreateConfigFolders, FailsWhenAFileStandsInTheWay) {
  support::TempDir dir("xdg");
  dir.write("Vistrane/kelvaro", "not a folder");
  EXPECT_FALSE(CreateConfigFolders(ConfigLocationIn(dir.path(), "Vistrane JPG to PSD", "kelvaro")));
  // A default location, whose paths are empty, must also be refused.
  EXPECT_FALSE(CreateConfigFolders(ConfigLocation{}));
}

}  // namespace
}  // namespace kelvaro
