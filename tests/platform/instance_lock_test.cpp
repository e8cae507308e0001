/*
 * Tests the per-user instance lock and the folders it may live in. PrivateFolder must return a
 * folder path with a trailing slash only when the folder is the user's own, not writable by group
 * or others, and not a link; a missing folder is created with mode 0700. InstanceFolders lists a
 * private XDG_RUNTIME_DIR first and the user's folder below /tmp after it. InstanceLock::Acquire
 * takes a lock file in the first listed folder and refuses a second holder until release. Tests
 * that change XDG_RUNTIME_DIR put the saved value back at their end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/child_process.h"
#include "platform/instance_lock.h"
#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

// The user's fallback folder below /tmp, named by effective user id and ending in a slash, as the
// functions return folder paths that way.
const std::string kOwnFallback = "/tmp/kelvaro-" + std::to_string(geteuid()) + "/";

TEST(PrivateFolder, TakesOnlyAFolderOfTheUserThatNobodyElseMayWriteIn) {
  const support::TempDir parent("private");
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> prepare;  // nothing: the folder is missing
    bool taken;
  };
  // Builds a prepare step that makes the folder and then sets its mode with chmod, because the
  // umask cuts mkdir's mode and mkdir alone could not give 0777 or the sticky bit.
  const auto folderWithMode = [](mode_t mode) {
    return [mode](const std::string& path) {
      mkdir(path.c_str(), 0700);
      chmod(path.c_str(), mode);
    };
  };
  const Case cases[] = {
      {"missing", nullptr, true},
      {"the user's, 0700", folderWithMode(0700), true},
      {"the user's, readable by others", folderWithMode(0755), true},
      {"open to every write", folderWithMode(0777), false},
      {"open to the group's writes", folderWithMode(0770), false},
      {"a sticky shared folder", folderWithMode(01777), false},
      {"a file", [](const std::string& path) { close(creat(path.c_str(), 0600)); }, false},
      {"a link to a private folder",
       [&](const std::string& path) {
         // The link points at a real 0700 folder of the user's, so only the fact that the path is
         // a link can make it refused.
         mkdir((path + "-target").c_str(), 0700);
         symlink((path + "-target").c_str(), path.c_str());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder name from its index in cases, f-0 to f-7, so no case sees
    // another's leftovers.
    const std::string name = std::string("f-") + std::to_string(&c - cases);
    if (c.prepare) c.prepare(parent.path() + name);
    const std::string taken = PrivateFolder(parent.path(), name);
    EXPECT_EQ(taken, c.taken ? parent.path() + name + "/" : "");
    // A missing folder must have been created with exactly 0700, whatever the umask.
    if (!c.prepare) {
      struct stat made {};
      ASSERT_EQ(stat(taken.c_str(), &made), 0);
      EXPECT_EQ(made.st_mode & 0777, 0700u);
    }
  }
  // A parent that does not exist gives the empty string rather than a created chain of folders.
  EXPECT_EQ(PrivateFolder(parent.path() + "no/such/parent/", "f"), "");
}

TEST(InstanceFolders, TheRuntimeFolderWhenItIsPrivateThenTheUsersOwnBelowTmp) {
  const std::string saved = getenv("XDG_RUNTIME_DIR");
  const support::TempDir dir("runtimes");
  const std::string open = dir.path() + "open";
  // Created open to all, then chmod again, since the umask may have taken bits from mkdir.
  mkdir(open.c_str(), 0777);
  chmod(open.c_str(), 0777);
  const std::string file = dir.write("file", "x");
  const std::string privateOne = dir.path() + "private";
  mkdir(privateOne.c_str(), 0700);
  struct Case {
    std::optional<std::string> runtime;  // nothing: unset
    std::vector<std::string> folders;
  };
  // Unset, empty, relative, missing, non-folder and world-writable runtime values all leave the
  // /tmp folder alone in the list; only a private folder is listed first, with a slash added only
  // when it lacks one.
  const Case cases[] = {
      {std::nullopt, {kOwnFallback}},
      {"", {kOwnFallback}},
      {"relative/run", {kOwnFallback}},
      {"/nonexistent/runtime", {kOwnFallback}},
      {file, {kOwnFallback}},
      {open, {kOwnFallback}},
      {privateOne, {privateOne + "/", kOwnFallback}},
      {privateOne + "/", {privateOne + "/", kOwnFallback}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runtime.value_or("unset"));
    if (c.runtime) setenv("XDG_RUNTIME_DIR", c.runtime->c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(InstanceFolders(), c.folders);
  }
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST(InstanceLock, IsExclusiveUntilReleasedWhereverItLives) {
  const std::string saved = getenv("XDG_RUNTIME_DIR");
  const std::string title = "kelvaro lock test " + std::to_string(getpid());
  // Runs once with the real runtime folder and once with one that does not exist, which makes the
  // /tmp fallback the first folder.
  for (const char* runtime : {saved.c_str(), "/nonexistent/runtime"}) {
    SCOPED_TRACE(runtime);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    auto first = InstanceLock::Acquire(title);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(std::filesystem::is_regular_file(InstanceFolders().front() + title + ".lock"));
    // A second Acquire in the same process must fail while the first lock is held.
    EXPECT_FALSE(InstanceLock::Acquire(title).has_value());
    first->release();
    // The result is a temporary, so this lock is freed again at the end of the statement.
    EXPECT_TRUE(InstanceLock::Acquire(title).has_value());
  }
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  // Removes the lock file that the round without a runtime folder left below /tmp.
  unlink((kOwnFallback + title + ".lock").c_str());
}

// Without a runtime folder every user's lock used to be the same file in
// /tmp: another user who created it and held it stopped every run. Here
// root stands for that other user, and the user is a child that gives root
// up (the tests run as root).
TEST(InstanceLock, AnotherUserCanNeitherHoldNorPlantTheUsersLock) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to stand for another user";
  const std::string saved = getenv("XDG_RUNTIME_DIR");
  const std::string title = "kelvaro squatted lock " + std::to_string(getpid());
  const std::string squatted = "/tmp/kelvaro-65534";
  std::filesystem::remove_all(squatted);

  // The fixed names of old, and the user's own folder made first by root.
  const int shared = open(("/tmp/" + title + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(shared, 0);
  // fchmod after open because the umask may have removed the write bits for others from 0666.
  fchmod(shared, 0666);
  ASSERT_EQ(flock(shared, LOCK_EX | LOCK_NB), 0);
  // Root makes the folder below /tmp named for id 65534 open to every write, then plants a lock
  // file in it and holds it.
  ASSERT_EQ(mkdir(squatted.c_str(), 0777), 0);
  chmod(squatted.c_str(), 0777);
  const int planted = open((squatted + "/" + title + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(planted, 0);
  fchmod(planted, 0666);
  ASSERT_EQ(flock(planted, LOCK_EX | LOCK_NB), 0);
  // A runtime folder of the user's with root's lock file in it.
  const support::TempDir runtime("users-runtime");
  // A runtime folder handed to id 65534 whose lock file is still root's and held by root.
  ASSERT_EQ(chown(runtime.path().c_str(), 65534, 65534), 0);
  const int inRuntime = open((runtime.path() + title + ".lock").c_str(), O_RDWR | O_CREAT, 0666);
  ASSERT_GE(inRuntime, 0);
  fchmod(inRuntime, 0666);
  ASSERT_EQ(flock(inRuntime, LOCK_EX | LOCK_NB), 0);

  // The cast makes the braced list one of const char*, so the first round can pass a null for an
  // unset runtime folder.
  for (const char* userRuntime : {static_cast<const char*>(nullptr), runtime.path().c_str()}) {
    SCOPED_TRACE(userRuntime ? "with a runtime folder" : "without a runtime folder");
    const auto result = support::inChild([&] {
      if (userRuntime) setenv("XDG_RUNTIME_DIR", userRuntime, 1);
      else unsetenv("XDG_RUNTIME_DIR");
      support::becomeUnprivileged();
      // Neither root's folder nor root's file is taken: the run goes on.
      const bool ownFolder = !InstanceFolders().empty();
      return InstanceLock::Acquire(title).has_value() && ownFolder == (userRuntime != nullptr);
    });
    // True only when the child got the lock despite root's held files and saw the expected
    // folders.
    EXPECT_EQ(result, support::ChildResult::True);
  }
  close(shared);
  close(planted);
  close(inRuntime);
  unlink(("/tmp/" + title + ".lock").c_str());
  std::filesystem::remove_all(squatted);
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

}  // namespace
}  // namespace kelvaro::platform
