/*
 * Tests ReplaceFileContents and SaveConfig against the real file system. The replacement must
 * leave no temporary file beside the target, keep an existing file's permission bits, and give a
 * new file the umask's mode. Symbolic links are followed to their target and stay links. Folders,
 * FIFOs, link loops, missing parent folders, empty paths and read-only files or folders are
 * refused. inChild runs a step in a forked process, so permission checks and resource limits apply
 * to that step alone, and namesIn gives a folder's entries sorted so they can be compared with a
 * fixed list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "settings/config.h"
#include "settings/config_replace.h"
#include "support/temp_dir.h"

namespace kelvaro {
namespace {

namespace fs = std::filesystem;

const std::string kJpg[] = {"jpg"};
const std::string kPsd[] = {"psd"};

// Lists bare names, not paths, one level deep; sorting is needed because directory_iterator gives
// entries in no set order.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the permission and special bits (07777) and drops the file type; a failed stat is
// reported, and the zeroed struct then gives 0.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Runs the step in a child process and gives its result. Root may write
// anything, so as root the child first hands the folder to an unprivileged
// user and becomes that user; the permission checks are then real.
bool inChild(const std::function<bool()>& step, const std::string& folder) {
  // The step runs after fork, so dropping privileges or lowering a limit there cannot affect the
  // test process.
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0) {
      constexpr uid_t kNobody = 65534;
      std::error_code ec;
      // The tree is handed over before the user changes, because after setuid the process could no
      // longer chown. Iteration errors go to ec and are not checked, and lchown changes links
      // themselves rather than their targets.
      for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) _exit(3);
      }
      // Groups and the gid are changed before the uid, because once the uid is no longer root the
      // process cannot change them. Exit code 3 marks any failure here.
      if (chown(folder.c_str(), kNobody, kNobody) != 0 || setgroups(0, nullptr) != 0 ||
          setgid(kNobody) != 0 || setuid(kNobody) != 0) {
        _exit(3);
      }
    }
    // _exit keeps the child from running gtest's teardown or the parent's exit handlers. A true
    // result exits 1 and a false one 0, both kept apart from 3.
    _exit(step() ? 1 : 0);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 3) << "could not become an unprivileged user";
  // Only a normal exit with status 1 counts as true, so a crash or a failed setup reads as false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(ReplaceFileContents, ReplacesAndCreatesWithoutLeavingTemporaries) {
  support::TempDir dir("replace");
  const std::string path = dir.write("config.ini", "old");
  ASSERT_TRUE(ReplaceFileContents(path, "new contents"));
  EXPECT_EQ(support::readFile(path), "new contents");
  // An empty string must create an empty file, not fail.
  ASSERT_TRUE(ReplaceFileContents(dir.file("fresh.ini"), ""));
  EXPECT_EQ(support::readFile(dir.file("fresh.ini")), "");
  // The listing shows that neither call left a temporary file next to its target.
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"config.ini", "fresh.ini"}));
}

TEST(ReplaceFileContents, KeepsThePermissionsOfTheOldFile) {
  support::TempDir dir("replace");
  const std::string path = dir.write("config.ini", "old");
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  ASSERT_TRUE(ReplaceFileContents(path, "new"));
  EXPECT_EQ(modeOf(path), 0604u);

  // With umask 027 the new file must come out 0640, that is 0666 with the umask's bits cleared.
  const mode_t previous = umask(027);
  const bool created = ReplaceFileContents(dir.file("fresh.ini"), "x");
  umask(previous);
  ASSERT_TRUE(created);
  EXPECT_EQ(modeOf(dir.file("fresh.ini")), 0640u);
}

TEST(ReplaceFileContents, ReplacesWhatALinkNamesAndKeepsTheLink) {
  support::TempDir dir("replace");
  const std::string target = dir.write("dotfiles/kelvaro.ini", "old");
  // relative.ini points into dotfiles by a relative path, and chained.ini points at relative.ini,
  // so the call must follow two links and resolve the relative one against the link's folder.
  fs::create_symlink("dotfiles/kelvaro.ini", dir.file("relative.ini"));
  fs::create_symlink(dir.file("relative.ini"), dir.file("chained.ini"));
  ASSERT_TRUE(ReplaceFileContents(dir.file("chained.ini"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.file("chained.ini")));
  EXPECT_TRUE(fs::is_symlink(dir.file("relative.ini")));
  EXPECT_EQ(support::readFile(target), "new");
  // The target's folder holds nothing besides the target, so no temporary was left there either.
  EXPECT_EQ(namesIn(dir.file("dotfiles")), (std::vector<std::string>{"kelvaro.ini"}));

  // A dangling link gets the file it names.
  fs::create_symlink("dotfiles/later.ini", dir.file("dangling.ini"));
  ASSERT_TRUE(ReplaceFileContents(dir.file("dangling.ini"), "made"));
  EXPECT_TRUE(fs::is_symlink(dir.file("dangling.ini")));
  EXPECT_EQ(support::readFile(dir.file("dotfiles/later.ini")), "made");
}

TEST(ReplaceFileContents, RefusesWhatItMustNotReplace) {
  support::TempDir dir("replace");
  fs::create_directory(dir.file("folder.ini"));
  ASSERT_EQ(mkfifo(dir.file("fifo.ini").c_str(), 0600), 0);
  // The two links point at each other, so resolving either never reaches a file.
  fs::create_symlink("loop-b.ini", dir.file("loop-a.ini"));
  fs::create_symlink("loop-a.ini", dir.file("loop-b.ini"));
  for (const char* name : {"folder.ini", "fifo.ini", "loop-a.ini", "missing/config.ini"}) {
    EXPECT_FALSE(ReplaceFileContents(dir.file(name), "new")) << name;
  }
  EXPECT_FALSE(ReplaceFileContents("", "new"));
  EXPECT_TRUE(fs::is_directory(dir.file("folder.ini")));
  // The refused calls left no temporaries, and the folder, FIFO and links are still in place.
  EXPECT_EQ(namesIn(dir.path()),
            (std::vector<std::string>{"fifo.ini", "folder.ini", "loop-a.ini", "loop-b.ini"}));
}

TEST(ReplaceFileContents, LeavesAReadOnlyFileAndAReadOnlyFolderAlone) {
  support::TempDir dir("replace");
  const std::string readOnly = dir.write("files/read-only.ini", "old");
  ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
  // The write is tried from the child because root in the parent could write the 0444 file anyway.
  EXPECT_FALSE(inChild([&] { return ReplaceFileContents(readOnly, "new"); }, dir.path()));
  EXPECT_EQ(support::readFile(readOnly), "old");

  const std::string inLocked = dir.write("locked/config.ini", "old");
  // Here the folder loses write permission while the file keeps it; the call must still fail and
  // keep the old contents.
  ASSERT_EQ(chmod(dir.file("locked").c_str(), 0555), 0);
  EXPECT_FALSE(inChild([&] { return ReplaceFileContents(inLocked, "new"); }, dir.path()));
  EXPECT_EQ(support::readFile(inLocked), "old");
  EXPECT_EQ(namesIn(dir.file("files")), (std::vector<std::string>{"read-only.ini"}));
  EXPECT_EQ(namesIn(dir.file("locked")), (std::vector<std::string>{"config.ini"}));
}

TEST(SaveConfig, ASaveThatFailsHalfWayKeepsThePreviousFile) {
  support::TempDir dir("replace");
  Settings previous;
  ApplyDefaults(previous, false);
  previous.Watermark.fontSize = 31;
  const std::string path = dir.file("config.ini");
  // This first save runs in the test process and makes the contents that the failed save must
  // leave untouched.
  ASSERT_TRUE(SaveConfig(previous, path, kJpg, kPsd));
  const std::string before = support::readFile(path);

  Settings next = previous;
  next.Watermark.fontSize = 99;
  const bool saved = inChild(
      [&] {
        // Writing beyond the limit fails with EFBIG instead of killing the child.
        signal(SIGXFSZ, SIG_IGN);
        // The 512-byte file-size limit is set only in the child, and it makes the save fail part
        // way through writing the whole config.
        const rlimit limit{512, 512};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0 && SaveConfig(next, path, kJpg, kPsd);
      },
      dir.path());
  EXPECT_FALSE(saved);
  EXPECT_EQ(support::readFile(path), before);
  // Neither a partial file nor a temporary may remain.
  EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"config.ini"}));
  Settings loaded;
  ASSERT_TRUE(LoadConfig(loaded, path));
  // The file still loads and gives the first save's font size, 31, not 99.
  EXPECT_EQ(loaded.Watermark.fontSize, 31);
}

}  // namespace
}  // namespace kelvaro
