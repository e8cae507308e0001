// Faults injected into real console runs: the disk fills up during the PSD
// write, the output folder cannot be written, a folder stands where the
// output goes, the process is killed in the middle of the write. What must
// survive each: the earlier output, no truncated PSD under the final name,
// no temporary file after a clean failure, and a report that says the file
// was not converted.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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
            {"XDG_STATE_HOME", dir.file("home/state")},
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
    EXPECT_EQ(r.status, 1) << r.err;  // the file failed
    EXPECT_NE(r.err.find("photo.jpg: "), std::string::npos) << r.err;
    EXPECT_TRUE(endsWith(r.out, kStopped)) << r.out << r.err;
    EXPECT_EQ(snapshot(out), before) << "output changed or temporary file left";
  }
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

// The environment of a run with a fault injected by the preloaded library
// (tests/support/inject_faults.cpp).
std::vector<std::pair<std::string, std::string>> withFault(
    std::vector<std::pair<std::string, std::string>> env, const std::string& variable,
    const std::string& value) {
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  // A sanitizer build wants its runtime first among the loaded libraries.
  env.push_back({"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") +
                                     ":verify_asan_link_order=0"});
  env.push_back({"LD_PRELOAD", INJECT_FAULTS_LIBRARY});
  env.push_back({variable, value});
  return env;
}

// Killed runs used to leave their named temporary files behind (61 kills
// of a 24-megapixel conversion left 32 of them, 1.1 GB); the PSD is now
// written into a file that has no name until it is complete. Killed at any
// byte of the write, from the first to the last.
TEST_F(FaultInjectionTest, AKillAtAnyByteOfTheWriteLeavesTheEarlierOutputWholeAndNothingElse) {
  // 1000 x 750 pixels make a 3 MB PSD, written in buffers of 1 MiB.
  photo = dir.write("in/photo.jpg", support::makeJpegBytes(1000, 750));
  const std::string earlier = out + "photo.psd";
  constexpr uintmax_t kPsdBytes = 26 + 4 + 4 + 4 + 2 + 1000u * 750u * 4u;  // at least
  const uintmax_t offsets[] = {0, 1, 25, 40, (1u << 20) - 1, 1u << 20, (2u << 20) + 12345,
                               kPsdBytes - 1};
  for (const uintmax_t offset : offsets) {
    SCOPED_TRACE("killed at byte " + std::to_string(offset));
    writeAt(earlier, "earlier");
    const auto killed = support::runProgram(
        KELVARO_BINARY, arguments(),
        withFault(environment(), "KELVARO_STOP_AT_BYTE", std::to_string(offset)), "", 120);
    ASSERT_FALSE(killed.timedOut);
    // The preloaded write kills the run only inside the write of the PSD.
    ASSERT_EQ(killed.status, -1) << "the run was not killed: " << killed.out << killed.err;
    EXPECT_EQ(support::readFile(earlier), "earlier") << "the final name took a partial PSD";
    EXPECT_EQ(temporaryFiles(out), std::vector<std::string>{}) << "a killed run left a file";
  }

  // The next run completes the output.
  const auto r = support::runKelvaro(arguments(), {}, "", 300);
  EXPECT_TRUE(endsWith(r.out, kCompleted)) << r.out;
  const auto layout = support::readPsdLayout(earlier);
  EXPECT_TRUE(layout.ok);
  EXPECT_EQ(layout.width, 1000);
  EXPECT_EQ(layout.height, 750);
}

// Where the output name is free, the finished file is linked under it
// directly: a kill right after it has its name leaves the output alone,
// whole. (It used to get a temporary name first, which a kill before the
// rename left behind for good.)
TEST_F(FaultInjectionTest, AKillRightAfterTheFileTookAFreeOutputNameLeavesOnlyTheOutput) {
  const auto killed = support::runProgram(
      KELVARO_BINARY, arguments(), withFault(environment(), "KELVARO_KILL_AFTER_LINK", "1"), "",
      120);
  ASSERT_FALSE(killed.timedOut);
  ASSERT_EQ(killed.status, -1) << "the run was not killed: " << killed.out << killed.err;
  EXPECT_EQ(temporaryFiles(out), std::vector<std::string>{});
  const auto layout = support::readPsdLayout(out + "photo.psd");
  EXPECT_TRUE(layout.ok) << "no whole PSD under the output name";
  EXPECT_EQ(layout.width, 200);
}

// Sets a file's times to `days` days ago.
void age(const std::string& path, int days) {
  const timespec old{time(nullptr) - days * 24 * 60 * 60, 0};
  const timespec times[2] = {old, old};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Where an earlier output stands, the finished file still takes a temporary
// name for the instant before the rename; a kill in that instant leaves it.
// The next run in that folder removes such files once they are a day old
// and no longer open, and leaves everything else: above all a user's own
// file whose name merely fits the pattern ("kelvarodesign.psd" used to be
// deleted by the next conversion into its folder).
TEST_F(FaultInjectionTest, ATemporaryFileLeftByAKillBeforeTheRenameGoesWithALaterRun) {
  const std::string earlier = out + "photo.psd";
  writeAt(earlier, "earlier");
  const auto killed = support::runProgram(
      KELVARO_BINARY, arguments(), withFault(environment(), "KELVARO_KILL_BEFORE_RENAME", "1"),
      "", 120);
  ASSERT_FALSE(killed.timedOut);
  ASSERT_EQ(killed.status, -1) << "the run was not killed: " << killed.out << killed.err;
  EXPECT_EQ(support::readFile(earlier), "earlier");
  const std::vector<std::string> left = temporaryFiles(out);
  ASSERT_EQ(left.size(), 1u);
  const std::string leftover = out + left.front();
  EXPECT_TRUE(support::readPsdLayout(leftover).ok) << "the file left is a whole PSD";

  // What stays: files of the pattern this program did not leave (a user's
  // design, a backup, one of a temporary's very shape, today's or old, open
  // or not), files of other names, a link of that name.
  age(leftover, 2);
  std::vector<std::string> usersFiles;
  for (const char* name : {"kelvarodesign.psd", "kelvarobackup.psd", "kelvarobcdefghijklmno.psd"}) {
    usersFiles.push_back(dir.write(std::string("out/") + name, "the user's own"));
    age(usersFiles.back(), 3);
  }
  const std::string fresh = dir.write("out/kelvarobcdefghijkqwert.psd", "fresh");
  const std::string open = dir.write("out/kelvarobcdefghijaabcde.psd", "open");
  age(open, 3);
  const int held = ::open(open.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  const std::string other = dir.write("out/kelvaro-notes.psd", "notes");
  age(other, 3);
  const std::string target = dir.write("elsewhere.psd", "target");
  const std::string link = out + "kelvarobcdefghijzzzzz.psd";
  fs::create_symlink(target, link);
  age(link, 3);

  const auto r = support::runKelvaro(arguments(), environment(), "", 300);
  ::close(held);
  EXPECT_TRUE(endsWith(r.out, kCompleted)) << r.out;
  EXPECT_FALSE(fs::exists(leftover)) << "the old temporary file is still there";
  for (const std::string& file : usersFiles) {
    EXPECT_EQ(support::readFile(file), "the user's own") << file;
  }
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(open));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(support::readFile(target), "target");
  EXPECT_TRUE(support::readPsdLayout(earlier).ok);
}

// A full disk, made real where the test may mount a small file system of
// its own (a private mount namespace, as root), else by a write failing
// with ENOSPC; and a sync that fails. The file fails, the folder stays as it
// was, the run says so.
TEST_F(FaultInjectionTest, AFullDiskOrAFailingSyncFailsTheFileAndLeavesTheFolderAsItWas) {
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> env;
  };
  std::vector<Case> cases = {
      {"a write fails with ENOSPC after 70000 bytes",
       withFault(environment(), "KELVARO_FAIL_WRITE_AT", "70000:28")},
      {"a write fails with ENOSPC at the first byte",
       withFault(environment(), "KELVARO_FAIL_WRITE_AT", "0:28")},
      {"the sync fails with EIO", withFault(environment(), "KELVARO_FAIL_FSYNC", "5")},
      {"the sync fails with ENOSPC", withFault(environment(), "KELVARO_FAIL_FSYNC", "28")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out);
    fs::create_directory(out);
    writeAt(out + "photo.psd", "earlier");
    const auto before = snapshot(out);
    const auto r = support::runProgram(KELVARO_BINARY, arguments(), c.env, "", 120);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("photo.jpg: "), std::string::npos) << r.err;
    EXPECT_TRUE(endsWith(r.out, kStopped)) << r.out << r.err;
    EXPECT_EQ(snapshot(out), before) << "output changed or temporary file left";
  }
}

// The lines of standard error that name a file, by the file's name.
std::map<std::string, std::string> failureLines(const std::string& err) {
  std::map<std::string, std::string> lines;
  size_t start = 0;
  while (start < err.size()) {
    const size_t end = std::min(err.find('\n', start), err.size());
    const std::string line = err.substr(start, end - start);
    const size_t jpg = line.find(".jpg: ");
    const size_t slash = line.rfind('/', jpg);
    if (jpg != std::string::npos && slash != std::string::npos) {
      lines[line.substr(slash + 1, jpg + 4 - slash - 1)] = line.substr(jpg + 6);
    }
    start = end + 1;
  }
  return lines;
}

// One allocation fails, in turn each block of a picture's size that the
// conversion asks for: decoding, every step, DevIL's block, the PSD saved in
// memory, the writer's buffer. Each file either comes out exactly as a run
// without the fault writes it, or fails with its line and leaves nothing
// under its name. (A failing allocation of the PSD saved in memory, after
// the picture had gone into it, used to publish the other picture's pixels
// left in DevIL's block: "Files converted: 2 of 2", status 0.)
TEST_F(FaultInjectionTest, AFailedAllocationFailsOnlyItsFileAndNeverPublishesWrongPixels) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's runtime owns the allocator; the fault library leaves it alone";
#endif
  // Pictures whose every block, down to the grey one's 8-bit decoding, is
  // counted.
  photo = dir.write("in/photo.jpg", support::makeJpegBytes(400, 300));
  dir.write("in/second.jpg", support::makeJpegBytes(320, 240, true));
  struct Case {
    const char* name;
    std::vector<std::string> photos;  // by file name in "in/"
  };
  const Case cases[] = {
      {"two photos, saved ahead by the workers", {"photo.jpg", "second.jpg"}},
      {"one photo, streamed into its file", {"photo.jpg"}},
  };
  const std::string report = dir.file("fault-report");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"-q", "-o", out, "-i"};
    for (const std::string& name : c.photos) args.push_back(dir.file("in/" + name));

    // What a run without the fault writes.
    fs::remove_all(out);
    fs::create_directory(out);
    const auto clean = support::runProgram(KELVARO_BINARY, args, environment(), "", 120);
    ASSERT_EQ(clean.status, 0) << clean.err;
    std::map<std::string, std::string> expected;
    for (const std::string& name : c.photos) {
      const std::string psd = name.substr(0, name.size() - 4) + ".psd";
      expected[psd] = support::readFile(out + psd);
      ASSERT_FALSE(expected[psd].empty()) << psd;
    }

    int reached = 0;
    for (int n = 1; n < 200; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n));
      fs::remove_all(out);
      fs::create_directory(out);
      fs::remove(report);
      auto env = withFault(environment(), "KELVARO_FAIL_ALLOCATION", std::to_string(n) + ":65536");
      env.push_back({"KELVARO_COUNT_FROM", "/in/photo.jpg"});
      env.push_back({"KELVARO_FAULT_REPORT", report});
      const auto r = support::runProgram(KELVARO_BINARY, args, env, "", 120);
      ASSERT_FALSE(r.timedOut);
      if (!fs::exists(report)) break;  // the run ended before the nth block
      ++reached;
      ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << r.err;
      const auto lines = failureLines(r.err);
      for (const std::string& name : c.photos) {
        const std::string psd = name.substr(0, name.size() - 4) + ".psd";
        const auto line = lines.find(name);
        if (line == lines.end()) {
          EXPECT_TRUE(support::readFile(out + psd) == expected[psd])
              << psd << " is not the picture it should be";
        } else {
          EXPECT_EQ(r.status, 1);
          EXPECT_FALSE(fs::exists(out + psd)) << psd << " was published for a failed file";
          // Nothing was written when memory ran out.
          EXPECT_NE(line->second, "cannot write the file") << name;
        }
      }
      EXPECT_EQ(r.status == 0, lines.empty()) << r.err;
      for (const auto& entry : fs::directory_iterator(out)) {
        EXPECT_TRUE(expected.count(entry.path().filename())) << entry.path() << " left behind";
      }
    }
    EXPECT_GT(reached, 3) << "the walk never reached the conversion";
  }
}

// The folder is synced once a PSD has its name: a power cut must not take
// the name of a file reported as written. A sync the device fails fails the
// file; a name given where nothing stood is taken back, while a PSD that
// replaced an earlier output stays (the earlier one is gone already).
TEST_F(FaultInjectionTest, AFolderSyncThatFailsAfterTheNamingFailsTheFile) {
  struct Case {
    const char* name;
    bool earlierOutput;
  };
  const Case cases[] = {{"the output name was free", false},
                        {"an earlier output was replaced", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(out);
    fs::create_directory(out);
    if (c.earlierOutput) writeAt(out + "photo.psd", "earlier");
    const auto r = support::runProgram(
        KELVARO_BINARY, arguments(), withFault(environment(), "KELVARO_FAIL_FOLDER_SYNC", "5"),
        "", 120);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("photo.jpg: cannot write the file"), std::string::npos) << r.err;
    EXPECT_TRUE(endsWith(r.out, kStopped)) << r.out;
    EXPECT_EQ(temporaryFiles(out), std::vector<std::string>{});
    if (c.earlierOutput) {
      EXPECT_TRUE(support::readPsdLayout(out + "photo.psd").ok);
    } else {
      EXPECT_FALSE(fs::exists(out + "photo.psd"));
    }
  }
}

TEST_F(FaultInjectionTest, ARealFullDiskFailsTheFileAndLeavesTheFolderAsItWas) {
  // Mounted in a mount namespace of this test process alone: nothing else
  // sees the small file system, and it goes with the process.
  if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no mount namespace of our own; the injected ENOSPC covers the case";
  }
  const std::string small = dir.file("small/");
  fs::create_directories(small);
  // 64 KiB: room for the earlier output, not for the PSD of 120 kB.
  ASSERT_EQ(mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k,mode=0777"), 0);
  writeAt(small + "photo.psd", "earlier");
  const auto before = snapshot(small);
  const auto r = support::runKelvaro({"-i", photo, "-o", small}, environment(), "", 120);
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.err.find("photo.jpg: "), std::string::npos) << r.err;
  EXPECT_EQ(snapshot(small), before) << "output changed or temporary file left";
  struct statvfs space {};
  ASSERT_EQ(statvfs(small.c_str(), &space), 0);
  EXPECT_GT(space.f_bfree, 0u) << "the failed file still takes space";
  umount2(small.c_str(), MNT_DETACH);
}

}  // namespace
