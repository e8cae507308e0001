// The program under a low address-space limit ("ulimit -v"), as on a
// machine out of memory: whatever cannot be allocated fails the file or the
// run with the usual lines, and the exit status stays 0.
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
  std::string output;
};

Ending runWithAddressSpace(rlim_t bytes, const std::vector<std::string>& args,
                           const std::string& outputFile) {
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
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
          support::readFile(outputFile)};
}

std::string lastLine(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const size_t newline = text.rfind('\n');
  return newline == std::string::npos ? text : text.substr(newline + 1);
}

TEST(MemoryExhaustion, EveryLimitEndsWithTheUsualLinesAndTheirStatus) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
#else
  support::TempDir dir("memory");
  const std::string photo = dir.write("photo.jpg", support::makeJpegBytes(2000, 1500));
  fs::create_directory(dir.file("out"));
  const std::vector<std::string> args = {"-d", "-i", photo, "-o", dir.file("out")};
  int stopped = 0, converted = 0;
  // From too little for the libraries to load to enough for the whole run.
  for (rlim_t megabytes = 16; megabytes <= 400 && converted == 0; megabytes += 3) {
    SCOPED_TRACE(std::to_string(megabytes) + " MB");
    const Ending ending = runWithAddressSpace(megabytes << 20, args, dir.file("output.txt"));
    if (ending.status == 127 && ending.output.find("error while loading shared libraries") !=
                                    std::string::npos) {
      continue;  // the dynamic loader gave up before the program ran
    }
    const std::string last = lastLine(ending.output);
    // A stopped run fails its file (status 1); a whole one ends with 0.
    if (last == "Conversion stopped") {
      ++stopped;
      EXPECT_EQ(ending.status, 1) << ending.output;
    } else if (last == "Files converted: 1 of 1") {
      ++converted;
      EXPECT_EQ(ending.status, 0) << ending.output;
    }
    else ADD_FAILURE() << ending.output;
    for (const auto& entry : fs::directory_iterator(dir.file("out"))) {
      EXPECT_EQ(entry.path().filename(), "photo.psd") << "a file was left behind";
      fs::remove(entry.path());
    }
  }
  EXPECT_GT(stopped, 0) << "no limit was low enough to stop the run";
  EXPECT_GT(converted, 0) << "no limit was high enough to convert";
#endif
}

}  // namespace
