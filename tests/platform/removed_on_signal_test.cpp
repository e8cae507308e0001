/*
 * Tests that guarded files are removed when SIGINT, SIGTERM or SIGHUP ends the process. Each case
 * forks a child that installs the cleanup, guards a file with a RemovedOnSignal and raises a
 * signal. The parent then checks how the child ended and whether the file is still there.
 */
#include "platform/removed_on_signal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

// How a child ended: whether by a signal, and which one, with zero for a normal exit.
struct Ending {
  bool signalled = false;
  int signal = 0;
};

// Runs body in a child with the cleanup installed, the given signal ignored
// first when asked ("nohup"); how the child ended.
Ending inChild(int ignoredAtStart, const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (ignoredAtStart != 0) std::signal(ignoredAtStart, SIG_IGN);
    InstallTemporaryFileCleanup();
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The signal number is read only when the child was killed by one, since WTERMSIG has no meaning
  // otherwise.
  return {WIFSIGNALED(status), WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

TEST(RemovedOnSignal, AnInterruptedWriteTakesItsFileAlong) {
  support::TempDir dir("signal");
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const std::string path = dir.write("kelvaroabc.psd", "half a picture");
    const Ending ending = inChild(0, [&] {
      const RemovedOnSignal cleanup(path);
      raise(signal);
    });
    EXPECT_TRUE(ending.signalled) << "the signal still ends the process";
    EXPECT_EQ(ending.signal, signal);
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}

TEST(RemovedOnSignal, LeavesFilesItNoLongerGuardsAndSignalsStartedIgnored) {
  support::TempDir dir("signal");
  const std::string done = dir.write("renamed-away.psd", "finished");
  const Ending afterwards = inChild(0, [&] {
    { const RemovedOnSignal cleanup(done); }
    raise(SIGTERM);
  });
  EXPECT_EQ(afterwards.signal, SIGTERM);
  EXPECT_TRUE(std::filesystem::exists(done));

  const std::string kept = dir.write("kelvarodef.psd", "being written");
  // SIGHUP is ignored before the cleanup is installed, so the cleanup must keep it ignored: the
  // child exits normally and the file stays.
  const Ending ignored = inChild(SIGHUP, [&] {
    const RemovedOnSignal cleanup(kept);
    raise(SIGHUP);
  });
  EXPECT_FALSE(ignored.signalled);
  EXPECT_TRUE(std::filesystem::exists(kept));
}

}  // namespace
}  // namespace kelvaro::platform
