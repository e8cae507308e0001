// The folder walk where a tree is hostile or merely unusual: folders that
// cannot be read, paths beyond the system's length, a folder mounted inside
// itself, the same photo under many names, trees deeper than the open
// descriptors allow.
#include "engine/batch_inputs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include "engine/child_process.h"
#include "support/deep_tree.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> pathsOf(const CollectedInputs& got) {
  std::vector<std::string> paths;
  for (const BatchFile& file : got.files) paths.push_back(file.path);
  return paths;
}

// "folder PATH errno" or "file PATH errno" for each unreached entry.
std::vector<std::string> unreachedOf(const CollectedInputs& got) {
  std::vector<std::string> lines;
  for (const Unreached& u : got.unreached) {
    lines.push_back((u.folder ? "folder " : "file ") + u.path + " " + std::to_string(u.error));
  }
  return lines;
}

class FolderWalk : public ::testing::Test {
 protected:
  void TearDown() override {
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
    support::RemoveBelow(dir.path());
  }

  // A child that is not root, for whom folder permissions hold.
  void makeReadableByAll() {
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      fs::permissions(entry.path(), fs::perms::others_read | fs::perms::others_exec,
                      fs::perm_options::add);
    }
    fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::add);
  }

  support::TempDir dir{"walk"};
};

// Each folder or photo the walk cannot reach is told with the reason, and
// the rest of the tree is still taken; nothing vanishes without a word.
TEST_F(FolderWalk, TellsEveryFolderAndPhotoItCannotReach) {
  const std::string t = dir.file("tree/");
  dir.write("tree/a.jpg", "x");
  dir.write("tree/locked/b.jpg", "x");
  dir.write("tree/unsearchable/c.jpg", "x");
  dir.write("tree/z/d.jpg", "x");
  makeReadableByAll();
  fs::permissions(t + "locked", fs::perms::none);
  fs::permissions(t + "unsearchable", fs::perms::owner_read | fs::perms::others_read);
  // A chain of folders whose last one ends 11 bytes short of a path's
  // length: its photo's path is too long, and so is its subfolder's.
  std::string deep = support::MakeDeepChain(t + "z/", 19, 200, {});
  const size_t last = PATH_MAX - 12 - (t + "z/" + deep).size();
  ASSERT_LE(last, 255u);
  deep += support::MakeDeepChain(t + "z/" + deep, 1, last, {"photo-e.jpg", "notes.txt"});
  support::MakeDeepChain(t + "z/" + deep, 1, 200, {"f.jpg"});
  ASSERT_EQ((t + "z/" + deep).size(), size_t{PATH_MAX} - 11);

  const std::vector<std::string> expectedFiles = {t + "a.jpg", t + "z/d.jpg"};
  const std::vector<std::string> expectedUnreached = {
      "folder " + t + "locked/ " + std::to_string(EACCES),
      "folder " + t + "unsearchable/ " + std::to_string(EACCES),
      "folder " + t + "z/" + deep + std::string(200, 'a') + "/ " + std::to_string(ENAMETOOLONG),
      "file " + t + "z/" + deep + "photo-e.jpg " + std::to_string(ENAMETOOLONG),
  };
  EXPECT_EQ(support::inChild([&] {
              support::becomeUnprivileged();
              const CollectedInputs got = CollectInputs({dir.file("tree")}, true);
              const bool same = got.problem == InputProblem::None &&
                                pathsOf(got) == expectedFiles &&
                                unreachedOf(got) == expectedUnreached;
              if (!same) {
                for (const std::string& line : unreachedOf(got)) {
                  std::fprintf(stderr, "%s\n", line.c_str());
                }
              }
              return same;
            }),
            support::ChildResult::True);

  // An input folder of which nothing can be reached is told the same way,
  // not taken for a folder without photos.
  EXPECT_EQ(support::inChild([&] {
              support::becomeUnprivileged();
              const CollectedInputs got = CollectInputs({t + "locked"}, true);
              return got.problem == InputProblem::None && got.files.empty() &&
                     unreachedOf(got) ==
                         std::vector<std::string>{"folder " + t + "locked/ " +
                                                  std::to_string(EACCES)};
            }),
            support::ChildResult::True);

  const Unreached tooLong{t + "x.jpg", false, ENAMETOOLONG};
  EXPECT_EQ(DescribeUnreached(tooLong), "the path is longer than the system allows");
  EXPECT_EQ(DescribeUnreached({t + "locked/", true, EACCES}),
            "cannot read the folder: Permission denied");
}

// A folder walked once by its device and inode, whatever path leads back
// to it.
TEST_F(FolderWalk, VisitsEachFolderOnce) {
  dir.write("tree/a.jpg", "x");
  dir.write("tree/sub/b.jpg", "x");
  fs::create_directory(dir.file("tree/sub/mirror"));
  // The tree mounted inside itself, in a mount namespace of the child's own.
  const auto mountLoop = [&] {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(dir.file("tree").c_str(), dir.file("tree/sub/mirror").c_str(), nullptr,
                   MS_BIND, nullptr) == 0;
  };
  if (support::inChild(mountLoop) == support::ChildResult::True) {
    EXPECT_EQ(support::inChild([&] {
                if (!mountLoop()) return false;
                const CollectedInputs got = CollectInputs({dir.file("tree")}, true);
                // Walked again, the mounted tree would give both photos as
                // repeats.
                return got.problem == InputProblem::None && got.unreached.empty() &&
                       got.repeated == 0 &&
                       pathsOf(got) == std::vector<std::string>{dir.file("tree/a.jpg"),
                                                                dir.file("tree/sub/b.jpg")};
              }),
              support::ChildResult::True);
  }

  // A path with a NUL byte names another file than it says: the folder
  // before the NUL, again and again below itself, as the window's import of
  // such a line once walked it until memory ran out.
  const std::string withNul = dir.file("tree/") + std::string(1, '\0') + "sub";
  const CollectedInputs nul = CollectInputs({withNul}, true);
  EXPECT_EQ(nul.problem, InputProblem::Missing);
  EXPECT_TRUE(nul.files.empty());
}

// Hard links, links and repeated paths reach one file: it is taken once,
// and the others are counted.
TEST_F(FolderWalk, CountsTheSameFileReachedAgain) {
  const std::string a = dir.write("tree/a.jpg", "x");
  dir.write("tree/b.jpg", "x");
  fs::create_hard_link(a, dir.file("tree/a-hard.jpg"));
  fs::create_symlink(a, dir.file("tree/a-link.jpg"));
  struct Case {
    const char* name;
    std::vector<std::string> inputs;
    size_t files;
    size_t repeated;
  };
  const Case cases[] = {
      {"a folder with a hard link and a link", {dir.file("tree")}, 2, 2},
      {"a file named twice", {a, a}, 1, 1},
      {"a file, then its folder", {a, dir.file("tree")}, 2, 3},
      {"the folder twice", {dir.file("tree"), dir.file("tree/")}, 2, 6},
      {"no file twice", {a, dir.file("tree/b.jpg")}, 2, 0},
  };
  for (const Case& c : cases) {
    const CollectedInputs got = CollectInputs(c.inputs, false);
    EXPECT_EQ(got.problem, InputProblem::None) << c.name;
    EXPECT_EQ(got.files.size(), c.files) << c.name;
    EXPECT_EQ(got.repeated, c.repeated) << c.name;
  }
}

// One folder is open at a time: a tree deeper than the descriptors a
// process may open is walked whole.
TEST_F(FolderWalk, ATreeDeeperThanTheOpenDescriptors) {
  const std::string chain = support::MakeDeepChain(dir.file(""), 60, 2, {"deepest.jpg"});
  EXPECT_EQ(support::inChild([&] {
              const rlimit few{24, 24};
              ::setrlimit(RLIMIT_NOFILE, &few);
              const CollectedInputs got = CollectInputs({dir.path()}, true);
              return got.unreached.empty() &&
                     pathsOf(got) == std::vector<std::string>{dir.file(chain + "deepest.jpg")};
            }),
            support::ChildResult::True);
}

}  // namespace
}  // namespace kelvaro::engine
