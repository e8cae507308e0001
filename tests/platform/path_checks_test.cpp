/*
 * Tests the three path checks against folders, a file, an empty file, a fifo, links to each kind,
 * a dangling link, a missing path and the empty string. Links are judged by what they point to.
 */
#include "platform/path_checks.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

TEST(PathChecks, TellFoldersFilesAndEmptyFilesApartThroughLinks) {
  support::TempDir dir("paths");
  const std::string folder = dir.path() + "folder";
  std::filesystem::create_directory(folder);
  const std::string file = dir.write("photo.jpg", "x");
  const std::string empty = dir.write("empty.jpg", "");
  const std::string fifo = dir.file("fifo");
  // A fifo exists but is neither a folder nor a regular file, so all three checks must say false
  // for it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_symlink(folder, dir.file("to-folder"));
  std::filesystem::create_symlink(file, dir.file("to-file"));
  std::filesystem::create_symlink(empty, dir.file("to-empty"));
  std::filesystem::create_symlink(dir.file("nowhere"), dir.file("dangling"));

  // Each flag is the expected answer of the matching check. A trailing slash keeps a folder a
  // folder but makes a file's path fail, and a dangling link counts as missing.
  struct Case { std::string path; bool folder, regular, nonEmpty; };
  const Case cases[] = {
      {folder, true, false, false},
      {folder + "/", true, false, false},
      {dir.file("to-folder"), true, false, false},
      {file, false, true, true},
      {dir.file("to-file"), false, true, true},
      {file + "/", false, false, false},
      {empty, false, true, false},
      {dir.file("to-empty"), false, true, false},
      {fifo, false, false, false},
      {dir.file("dangling"), false, false, false},
      {dir.file("missing"), false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(IsRegularFile(c.path), c.regular) << c.path;
    EXPECT_EQ(IsNonEmptyRegularFile(c.path), c.nonEmpty) << c.path;
  }
}

}  // namespace
}  // namespace kelvaro::platform
