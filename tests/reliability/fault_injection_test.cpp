// Faults injected into real console runs: the disk fills up during the PSD
// write, the output folder cannot be written, a folder stands where the
// output goes, the process is killed in the middle of the write. What must
// survive each: the earlier output, no truncated PSD under the final name,
// no temporary file after a clean failure, and a report that says the file
// was not converted.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <thread>

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/image_oracle.h"
#include "engine/jpeg_fixtures.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kStopped = "Converting...\nConversion stopped\n";
const std::string kCompleted = "Converting...\nConversion complete\nFiles converted: 1 of 1\n";

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

void writeAt(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every file below folder with its bytes, by path relative to folder.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = fs::relative(entry.path(), folder).string();
    files[name] = entry.is_regular_file() ? support::readFile(entry.path()) : "<folder>";
  }
  return files;
}

class FaultInjectionTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Another user may have to read the input.
    fs::permissions(dir.path(), fs::perms::all);
    freshHome();
    fs::create_directory(out);
    photo = dir.write("in/photo.jpg", support::makeJpegBytes(200, 150));
    fs::permissions(dir.file("in"), fs::perms::all);
    fs::permissions(photo, fs::perms::all);
  }

  // New configuration and runtime folders that any user can write: an
  // instance lock left by a run as another user would stop the next run.
  void freshHome() const {
    fs::remove_all(dir.file("home"));
    fs::create_directories(dir.file("home/runtime"));
    fs::permissions(dir.file("home"), fs::perms::all);
    fs::permissions(dir.file("home/runtime"), fs::perms::all);
  }

  std::vector<std::pair<std::string, std::string>> environment() const {
    return {{"HOME", dir.file("home")},
            {"XDG_CONFIG_HOME", dir.file("home")},
            {"XDG_RUNTIME_DIR", dir.file("home/runtime")}};
  }

  std::vector<std::string> arguments() const { return {"-i", photo, "-o", out}; }

  support::TempDir dir{"fault"};
  std::string out = dir.file("out/");
  std::string photo;
};

// How a run is started: the binary itself, or through a shell that first
// lowers a limit or the user it runs as.
using Launch = std::function<support::ProgramResult(const FaultInjectionTest&)>;

support::ProgramResult throughShell(const FaultInjectionTest& t, const std::string& prelude,
                                    const std::vector<std::string>& args) {
  std::vector<std::string> shellArgs = {"-c", prelude + "exec \"$0\" \"$@\"", KELVARO_BINARY};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  return support::runProgram("/bin/sh", shellArgs, t.environment(), "", 120);
}

TEST_F(FaultInjectionTest, ACleanFailureKeepsTheFolderAsItWasAndReportsTheFile) {
  struct Case {
    const char* name;
    std::function<void(const FaultInjectionTest&)> prepare;
    Launch launch;
  };
  const auto earlierOutput = [](const FaultInjectionTest& t) {
    writeAt(t.out + "photo.psd", "earlier");
  };
  const Case cases[] = {
      {"the disk fills up during the PSD write",
       earlierOutput,
       [](const FaultInjectionTest& t) {
         // 32 blocks of 512 bytes: the PSD of 200 x 150 pixels needs 120 kB.
         // SIGXFSZ stays at its default, which would kill the process: the
         // program itself must turn it into a failed write.
         return throughShell(t, "ulimit -f 32; ", t.arguments());
       }},
      {"the output folder is read-only",
       [&](const FaultInjectionTest& t) {
         earlierOutput(t);
         fs::permissions(t.out, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
       },
       [](const FaultInjectionTest& t) {
         // The superuser writes into any folder, so the run drops to nobody.
         const std::string prelude =
             geteuid() == 0 ? "exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" \"$@\"; "
                            : "";
         return throughShell(t, prelude, t.arguments());
       }},
      {"a folder stands where the output goes",
       [](const FaultInjectionTest& t) {
         writeAt(t.out + "photo.psd/inside.txt", "kept");
       },
       [](const FaultInjectionTest& t) { return throughShell(t, "", t.arguments()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::permissions(out, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(out);
    fs::create_directory(out);
    freshHome();
    c.prepare(*this);
    const auto before = snapshot(out);

    const auto r = c.launch(*this);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(endsWith(r.out, kStopped)) << r.out << r.err;
    EXPECT_EQ(snapshot(out), before) << "output changed or temporary file left";
  }
}

// Starts the binary with its output thrown away; the caller waits for it.
pid_t startKelvaro(const std::vector<std::string>& args) {
  const pid_t child = fork();
  if (child == 0) {
    freopen("/dev/null", "w", stdout);
    std::vector<char*> argv = {const_cast<char*>(KELVARO_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KELVARO_BINARY, argv.data());
    _exit(127);
  }
  return child;
}

// Whether process pid has a file in folder open that holds data already:
// the PSD it is writing, named or not.
bool writingInto(pid_t pid, const std::string& folder) {
  std::error_code ec;
  const std::string descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : fs::directory_iterator(descriptors, ec)) {
    std::error_code linkError;
    const std::string target = fs::read_symlink(entry.path(), linkError).string();
    if (linkError || !target.starts_with(folder)) continue;
    struct stat info {};
    if (stat(entry.path().c_str(), &info) == 0 && info.st_size > 0) return true;
  }
  return false;
}

// The temporary files the converter writes before the rename.
std::vector<std::string> temporaryFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename();
    if (name != "photo.psd") names.push_back(name);
  }
  return names;
}

// Killed runs used to leave their named temporary files behind (61 kills
// of a 24-megapixel conversion left 32 of them, 1.1 GB); the PSD is now
// written into a file that has no name until it is complete.
TEST_F(FaultInjectionTest, AKillInTheMiddleOfTheWriteLeavesTheEarlierOutputWholeAndNothingElse) {
  // 4000 x 3000 pixels make a 48 MB PSD: its write lasts long enough to be
  // caught while the file grows.
  photo = dir.write("in/photo.jpg", support::makeJpegBytes(4000, 3000));
  const std::string earlier = out + "photo.psd";
  writeAt(earlier, "earlier");

  bool killedMidWrite = false;
  for (int attempt = 0; attempt < 3 && !killedMidWrite; ++attempt) {
    const pid_t child = startKelvaro(arguments());
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(child, &status, WNOHANG) == child) break;  // finished before the kill
      if (writingInto(child, out)) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        killedMidWrite = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (!killedMidWrite) {
      // It finished (or hung): start over with the earlier output back.
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      for (const std::string& name : temporaryFiles(out)) fs::remove(out + name);
      writeAt(earlier, "earlier");
    }
  }
  ASSERT_TRUE(killedMidWrite) << "the write was never caught in progress";

  EXPECT_EQ(support::readFile(earlier), "earlier") << "the final name took a partial PSD";
  EXPECT_EQ(temporaryFiles(out), std::vector<std::string>{}) << "a killed run left a file";

  // The next run completes the output.
  const auto r = support::runKelvaro(arguments(), {}, "", 300);
  EXPECT_TRUE(endsWith(r.out, kCompleted)) << r.out;
  const auto layout = support::readPsdLayout(earlier);
  EXPECT_TRUE(layout.ok);
  EXPECT_EQ(layout.width, 4000);
  EXPECT_EQ(layout.height, 3000);
}

}  // namespace
