// The real program walking folders it cannot wholly reach, and photos it
// reaches more than once: what it tells on its two outputs and the status
// it ends with.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/jpeg_fixtures.h"
#include "support/deep_tree.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

bool hasLine(const std::string& text, const std::string& line) {
  const std::vector<std::string> lines = linesOf(text);
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class FolderWalkRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("tree/a.jpg", support::makeJpegBytes(20, 10));
    dir.write("tree/sub/b.jpg", support::makeJpegBytes(12, 8));
    fs::create_directory(dir.file("out"));
  }
  void TearDown() override {
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    support::RemoveBelow(dir.path());
  }

  support::TempDir dir{"walk-run"};
  const std::string t = dir.file("tree/");
};

// Photos below a path longer than the system allows, and a folder that
// cannot be read: each gets its line on standard error, a photo counts as
// one of the run that failed, and the status says that not all was done.
TEST_F(FolderWalkRun, WhatCannotBeReachedIsToldAndFailsTheRun) {
  std::string deep = support::MakeDeepChain(t + "sub/", 19, 200, {});
  const size_t last = PATH_MAX - 12 - (t + "sub/" + deep).size();
  deep += support::MakeDeepChain(t + "sub/" + deep, 1, last, {"photo-c.jpg"});
  const std::string far = t + "sub/" + deep + "photo-c.jpg";
  ASSERT_GE(far.size(), size_t{PATH_MAX});

  const auto r = support::runKelvaro(
      {"-i", dir.file("tree"), "--recursive", "--no-subfolders", "-o", dir.file("out")});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(linesOf(r.err),
            std::vector<std::string>{"kelvaro: " + far +
                                     ": the path is longer than the system allows"});
  EXPECT_TRUE(hasLine(r.out, "Import complete, new files added: 3")) << r.out;
  EXPECT_TRUE(hasLine(r.out, "Files converted: 2 of 3")) << r.out;
  EXPECT_TRUE(fs::exists(dir.file("out/a.psd")));
  EXPECT_TRUE(fs::exists(dir.file("out/b.psd")));

  // A user who may not read a subfolder: its line, and status 1 although
  // every photo that could be reached was converted.
  support::RemoveBelow(t + "sub/" + deep.substr(0, 201));
  fs::remove(t + "sub/" + deep.substr(0, 201));
  fs::create_directory(t + "locked");
  dir.write("tree/locked/d.jpg", support::makeJpegBytes(8, 8));
  support::TempDir runtime("walk-runtime");
  for (const std::string& path : {dir.path(), t, t + "sub/", dir.file("out/"), runtime.path()}) {
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0) << path;
  }
  for (const std::string& photo : {t + "a.jpg", t + "sub/b.jpg"}) {
    fs::permissions(photo, fs::perms::others_read, fs::perm_options::add);
  }
  fs::permissions(t + "locked", fs::perms::owner_all);  // root's alone
  fs::remove_all(dir.file("out"));
  fs::create_directory(dir.file("out"));
  ASSERT_EQ(::chown(dir.file("out").c_str(), 65534, 65534), 0);
  const auto locked = support::runProgram(
      "/usr/bin/setpriv",
      {"--reuid=65534", "--regid=65534", "--clear-groups", KELVARO_BINARY, "-i",
       dir.file("tree"), "--recursive", "-o", dir.file("out")},
      {{"XDG_RUNTIME_DIR", runtime.path()}});
  EXPECT_EQ(locked.status, 1) << locked.out << locked.err;
  EXPECT_EQ(linesOf(locked.err),
            std::vector<std::string>{"kelvaro: " + t +
                                     "locked/: cannot read the folder: Permission denied"});
  EXPECT_TRUE(hasLine(locked.out, "Files converted: 2 of 2")) << locked.out;
}

// The same photo reached again (a hard link, a link, named twice) is
// converted once, and the import says how many were passed over.
TEST_F(FolderWalkRun, TheSamePhotoReachedAgainIsCountedOnce) {
  fs::create_hard_link(t + "a.jpg", t + "a-hard.jpg");
  fs::create_symlink(t + "a.jpg", t + "a-link.jpg");
  const auto r =
      support::runKelvaro({"-i", dir.file("tree"), t + "sub/b.jpg", "-o", dir.file("out")});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(hasLine(r.out, "Import complete, new files added: 2")) << r.out;
  EXPECT_TRUE(hasLine(r.out, "Files already listed: 2")) << r.out;
  EXPECT_TRUE(hasLine(r.out, "Files converted: 2 of 2")) << r.out;

  // Nothing reached twice: no such line.
  const auto once = support::runKelvaro({"-i", t + "sub/b.jpg", "-o", dir.file("out")});
  EXPECT_EQ(once.out.find("already listed"), std::string::npos) << once.out;
}

}  // namespace
