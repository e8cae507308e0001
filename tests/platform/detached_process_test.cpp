#include "platform/detached_process.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

// The outcome once the program has ended; a minute at most.
std::optional<bool> awaitOutcome(const FileDescriptor& outcome) {
  pollfd ready{outcome.get(), POLLIN, 0};
  if (::poll(&ready, 1, 60'000) != 1) return std::nullopt;
  return DetachedOutcome(outcome);
}

std::string script(const support::TempDir& dir, const std::string& name, const std::string& body) {
  const std::string path = dir.write(name, "#!/bin/sh\n" + body + "\n");
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

TEST(DetachedProcess, TellsHowTheProgramEnded) {
  support::TempDir dir("detached");
  struct Case {
    const char* what;
    const char* body;
    bool succeeded;
  };
  const Case cases[] = {
      {"status 0", "exit 0", true},
      {"no program for the file", "exit 3", false},
      {"the action failed", "exit 4", false},
      {"killed", "kill -9 $$", false},
  };
  for (const Case& c : cases) {
    const auto outcome = StartDetached(script(dir, "opener", c.body), {"/some/file"});
    ASSERT_TRUE(outcome) << c.what;
    EXPECT_EQ(awaitOutcome(*outcome), c.succeeded) << c.what;
  }
  // Nothing to start: told at once.
  EXPECT_FALSE(StartDetached(dir.file("missing"), {}));
  const std::string notExecutable = dir.write("plain", "#!/bin/sh\nexit 0\n");
  EXPECT_FALSE(StartDetached(notExecutable, {}));
}

TEST(DetachedProcess, FindsTheProgramOnThePathOnly) {
  support::TempDir dir("detached");
  const std::string opener = script(dir, "bin/opener", "exit 0");
  const char* saved = std::getenv("PATH");
  const std::string path = saved ? saved : "";
  setenv("PATH", (dir.file("empty") + "::" + dir.file("bin")).c_str(), 1);
  EXPECT_EQ(FindProgram("opener"), opener);
  EXPECT_FALSE(FindProgram("sh"));
  // An empty entry is not the working directory.
  const std::filesystem::path working = std::filesystem::current_path();
  std::filesystem::current_path(dir.file("bin"));
  setenv("PATH", "", 1);
  EXPECT_FALSE(FindProgram("opener"));
  std::filesystem::current_path(working);
  setenv("PATH", path.c_str(), 1);
  EXPECT_TRUE(FindProgram("sh"));
}

TEST(DetachedProcess, TheProgramIsNoChildOfOursAndStartsClean) {
  // This process ignores SIGPIPE (as the program does); the started program
  // does not: its signals are at their defaults, its input is empty, each
  // argument arrives whole, and its parent is not this process.
  support::TempDir dir("detached");
  const auto previous = ::signal(SIGPIPE, SIG_IGN);
  const std::string seen = dir.file("seen");
  const auto outcome = StartDetached(
      script(dir, "opener",
             "grep SigIgn /proc/$$/status > '" + seen + ".tmp'\n"
             "cat >> '" + seen + ".tmp'\n"
             "echo \"$1|$2\" >> '" + seen + ".tmp'\n"
             "echo $PPID >> '" + seen + ".tmp'\n"
             "mv '" + seen + ".tmp' '" + seen + "'"),
      {"one argument with blanks", "two"});
  ::signal(SIGPIPE, previous);
  ASSERT_TRUE(outcome);
  EXPECT_EQ(awaitOutcome(*outcome), true);
  const std::string parent = std::to_string(::getpid());
  const std::string said = support::readFile(seen);
  // The mask of ignored signals, as hexadecimal digits; the C library's own
  // signals above 31 cannot be set by a program and count for nothing.
  ASSERT_TRUE(said.starts_with("SigIgn:\t")) << said;
  const unsigned long long ignored = std::stoull(said.substr(8, 16), nullptr, 16);
  EXPECT_EQ(ignored & 0x7fffffffu, 0u) << said;
  const std::string lines = said.substr(said.find('\n') + 1);
  EXPECT_EQ(lines.substr(0, lines.find('\n') + 1), "one argument with blanks|two\n");
  EXPECT_NE(said.substr(said.rfind('\n', said.size() - 2) + 1), parent + "\n");
}

}  // namespace
}  // namespace kelvaro::platform
