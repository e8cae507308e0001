#include "engine/input_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

class AddInputFile : public ::testing::Test {
 protected:
  void SetUp() override { job.consoleMode = 1; }
  support::TempDir dir{"input"};
  Job job;
  InputFileList files;
};

TEST(AcceptedExtensions, AreTheJpegGroupInRegistryOrder) {
  EXPECT_EQ(AcceptedExtensions(), (std::vector<std::string>{"jpg", "jpeg", "jpe", "jif"}));
}

TEST_F(AddInputFile, AcceptsOnlyNonEmptyFilesWithAnAcceptedExtension) {
  std::filesystem::create_directories(dir.file("folder.jpg"));
  struct Case {
    std::string path;
    bool accepted;
  };
  const Case cases[] = {
      {dir.write("a.jpg", "x"), true},
      {dir.write("b.JPEG", "x"), true},
      {dir.write("c.Jpe", "x"), true},
      {dir.write("d.jif", "x"), true},
      {dir.write("e.png", "x"), false},
      {dir.write("photo.jpg.png", "x"), false},
      {dir.write("empty.jpg", ""), false},
      {dir.write("noextension", "x"), false},
      {dir.write("dot.in.folder/name", "x"), false},
      {dir.write("trailingdot.", "x"), false},
      {dir.file("missing.jpg"), false},
      {dir.file("folder.jpg"), false},
  };
  for (const auto& c : cases) {
    files = {{"/earlier.jpg", InputFileEntry{1, ""}}};
    EXPECT_EQ(addInputFile(c.path, job, files), c.accepted) << c.path;
    if (c.accepted) {
      ASSERT_EQ(files.size(), 1u) << c.path;
      EXPECT_EQ(files.begin()->first, c.path);
      EXPECT_EQ(files.begin()->second.added, 1);
      EXPECT_EQ(files.begin()->second.subfolder, "");
    } else {
      // A rejected path leaves the list as it was.
      ASSERT_EQ(files.size(), 1u) << c.path;
      EXPECT_EQ(files.begin()->first, "/earlier.jpg");
    }
  }
}

TEST_F(AddInputFile, ASecondFileReplacesTheFirst) {
  ASSERT_TRUE(addInputFile(dir.write("one.jpg", "1"), job, files));
  ASSERT_TRUE(addInputFile(dir.write("two.jpg", "2"), job, files));
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.begin()->first, dir.file("two.jpg"));
}

TEST_F(AddInputFile, AnswersAlikeInAConsoleRunAndInTheWindow) {
  const std::string path = dir.write("a.jpg", "x");
  for (int8_t consoleMode : {int8_t{1}, int8_t{0}}) {
    job.consoleMode = consoleMode;
    files.clear();
    EXPECT_TRUE(addInputFile(path, job, files)) << int{consoleMode};
    EXPECT_EQ(files.size(), 1u) << int{consoleMode};
    EXPECT_FALSE(addInputFile(dir.file("missing.jpg"), job, files)) << int{consoleMode};
    EXPECT_EQ(files.begin()->first, path) << int{consoleMode};
  }
}

TEST_F(AddInputFile, KeepsTheSubfolderBelowTheBaseFolder) {
  job.inputBaseFolder = dir.path();
  ASSERT_TRUE(addInputFile(dir.write("a/b/x.jpg", "x"), job, files));
  EXPECT_EQ(files.begin()->second.subfolder, "a/b/");
}

}  // namespace
}  // namespace kelvaro::engine
