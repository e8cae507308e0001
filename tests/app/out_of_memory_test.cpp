// The real program with less memory than it needs, from just enough for its
// libraries to load upwards: every run ends with a status the manual lists,
// and a run that ends with 1 says why on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/jpeg_fixtures.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct Ending {
  int status = -1;  // exit status, or 128 + the signal
  std::string out;
  std::string err;
};

Ending runWithAddressSpace(rlim_t bytes, const std::vector<std::string>& args,
                           const support::TempDir& dir) {
  const std::string out = dir.file("stdout.txt");
  const std::string err = dir.file("stderr.txt");
  const pid_t child = fork();
  if (child == 0) {
    dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_AS, &limit);
    std::vector<char*> argv{const_cast<char*>(KELVARO_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KELVARO_BINARY, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
          support::readFile(out), support::readFile(err)};
}

TEST(OutOfMemory, ARunThatEndsWithOneSaysWhy) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
#else
  support::TempDir dir("no-memory");
  const std::vector<std::string> photos = {
      dir.write("a.jpg", support::makeJpegBytes(1200, 900)),
      dir.write("b.jpg", support::makeJpegBytes(1100, 800))};
  fs::create_directory(dir.file("out"));
  const std::vector<std::string> args = {"-i", photos[0], photos[1], "-o", dir.file("out"),
                                         "--jobs=2"};
  // The lowest limit the libraries load under, in steps of 2 MB...
  rlim_t lowest = 0;
  for (rlim_t megabytes = 16; megabytes <= 400; megabytes += 2) {
    if (runWithAddressSpace(megabytes << 20, args, dir).status != 127) {
      lowest = megabytes << 20;
      break;
    }
  }
  ASSERT_NE(lowest, 0u) << "the program never started";
  // ...then every 16 KiB around it, where the start, the run's own records
  // and the files' first steps run out in turn, and every MiB above it
  // until both files convert.
  int converted = 0, ended = 0;
  for (rlim_t bytes = lowest - (2 << 20); bytes < lowest + (96 << 20) && converted == 0;
       bytes += bytes < lowest + (2 << 20) ? 16 << 10 : 1 << 20) {
    SCOPED_TRACE(std::to_string(bytes >> 10) + " KiB");
    const Ending ending = runWithAddressSpace(bytes, args, dir);
    for (const auto& entry : fs::directory_iterator(dir.file("out"))) fs::remove(entry.path());
    if (ending.status == 127) continue;  // the dynamic loader gave up
    ++ended;
    if (ending.status == 0) {
      ++converted;
      continue;
    }
    EXPECT_EQ(ending.status, 1) << ending.out << ending.err;
    EXPECT_TRUE(ending.err.starts_with("kelvaro: ")) << ending.out << ending.err;
  }
  EXPECT_GT(ended, 0);
  EXPECT_GT(converted, 0) << "no limit was high enough to convert";
#endif
}

}  // namespace
