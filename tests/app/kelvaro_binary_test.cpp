// The real program, started as a user would start it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/instance_channel.h"
#include "platform/instance_lock.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kelvaro {
namespace {

using support::runKelvaro;

// The exact help text, compared byte for byte with standard output, so any change to the program's
// help, including the lines that hold one space, must be copied here.
const char* const kHelp =
    " \n"
    "Usage: kelvaro -i <filename> [options]\n"
    " \n"
    "  kelvaro -i example.jpg\n"
    "  kelvaro -i c:\\tmp\\example.jpg\n"
    "  kelvaro -i c:\\tmp\\example.jpg -o d:\\converted\n"
    "  kelvaro -i c:\\tmp\\example.jpg -o d:\\converted --jpg-quality=95\n"
    "  kelvaro -i c:\\photos d:\\more.jpg -o d:\\converted --recursive\n"
    " \n"
    "Options:\n"
    " \n"
    "  -h, -?, --help            Display this help and exit\n"
    "  -i FILE, --input=FILE     Set input file or folder; more may follow\n"
    "  -o PATH, --output=PATH    Set output folder\n"
    "  -c STR, --conversion=STR  Set output extension, STR = (jpg | bmp | ...)\n"
    "  --recursive               Also convert the subfolders of input folders\n"
    "  --jobs=NUM                Convert NUM files at once, NUM = 1..64\n"
    " \n"
    "Advanced options:\n"
    " \n"
    "  --width=NUM               Set output image width\n"
    "  --height=NUM              Set output image height\n"
    "  --filename-mask=STR       Define output filename format\n"
    "  --flip-horizontal         Flip output image horizontally\n"
    "  --flip-vertical           Flip output image vertically\n"
    "  --brightness=NUM          Set output image brightness, NUM = -100..100\n"
    "  --contrast=NUM            Set output image contrast, NUM = -100..100\n"
    "  --gamma=NUM               Set output image gamma, NUM = 0.01..9.99\n"
    "  --invert                  Invert output image\n"
    "  --greyscale               Greyscale output image\n"
    "  --strip-location          Leave the photo's GPS position out of the PSD\n"
    "  --strip-metadata          Leave the photo's Exif, XMP and IPTC out of the PSD\n"
    "  --skip-existing           Keep a PSD that exists and skip its photo\n"
    "  --profile=FILE            Set configuration file with required settings\n"
    "    ...                     Refer documentation for all available options\n"
    " \n"
    "Other options:\n"
    " \n"
    "  -q, --quiet               Don't print status messages to stdout\n"
    "  -d, --debug               Print debug information to stdout\n"
    "  -p, --pause               Pause at exit\n"
    "  -v, --version             Display version information and exit\n"
    " \n"
    "Exit status: 0 all files converted, 1 a file failed (named on stderr),\n"
    "2 refused before converting, 3 another instance is running.\n";

// Help, version and option errors all come on standard output with an empty standard error, and
// each case pins the whole output and the status.
TEST(KelvaroBinary, PrintsHelpVersionAndOptionErrorsWithTheirStatus) {
  // status defaults to 0, so the help and version cases give only their arguments and output.
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status = 0;
  };
  const std::string incorrect = "Error: Incorrect number of parameters\n";
  // "--HELP" shows that options match without regard to case, "-?" wins over the "-i" that lacks
  // its file, and "-T shots" must end with 0 and print nothing at all.
  const Case cases[] = {
      {{"-h"}, kHelp},
      {{"-?", "-i"}, kHelp},
      {{"--HELP"}, kHelp},
      {{"-v"}, "2.9\n"},
      {{"--version"}, "2.9\n"},
      {{"-i"}, incorrect, 2},
      {{"-p", "-i"}, incorrect, 2},  // no prompt on this path; the key comes from standard input
      {{"--width", "100"}, incorrect, 2},
      {{"--profile=missing.ini"}, "Error: Invalid profile file\n", 2},
      {{"-i", "x.jpg", "--jobs=0"}, "Error: Invalid jobs value\n", 2},
      {{"-i", "x.jpg", "--jobs=65"}, "Error: Invalid jobs value\n", 2},
      {{"-T", "shots"}, ""},
  };
  for (const Case& c : cases) {
    // Standard input holds "k", so a run that pauses at exit gets its key press; timedOut reports
    // a run that outlasted the 30 limit.
    const auto r = runKelvaro(c.args, {}, "k", 30);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_FALSE(r.timedOut) << shown;
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.out, c.out) << shown;
    EXPECT_EQ(r.err, "") << shown;
  }
}

// The only rule for these lines is that they end, with 0 or 2, instead of hanging: no arguments,
// an unclosed quote, a 40000-character quoted token, bytes that are not valid UTF-8 and control
// bytes, a token of 100000 dashes, and the list built below.
TEST(KelvaroBinary, HostileCommandLinesEndWithTheWindowOrARefusal) {
  // With "-p" put first and a bare "-i" put last, this case holds 5002 arguments.
  std::vector<std::string> many(5000, "--width=\"x");
  many.insert(many.begin(), "-p");
  many.push_back("-i");
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-i", "\"unclosed", "--width=5", "-q"},
      {"--wm-text=\"" + std::string(40000, 'a'), "tail\""},
      {"\xFF\xFE\xC3", "--\xC3\xA9=\xFF", "-\x01"},
      {std::string(100000, '-')},
      many,
  };
  // Lines that reach the window front end find no display and end at once.
  const std::vector<std::pair<std::string, std::string>> noDisplay = {
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
  for (const auto& args : cases) {
    const auto r = runKelvaro(args, noDisplay, "", 30);
    EXPECT_FALSE(r.timedOut) << args.size();
    EXPECT_TRUE(r.status == 0 || r.status == 2) << args.size() << ": " << r.status;
    // Nothing (the window front end), or an error line last: the parse's or
    // the console run's.
    const size_t lastLine = r.out.rfind('\n', r.out.size() >= 2 ? r.out.size() - 2 : 0);
    const size_t start = lastLine == std::string::npos ? 0 : lastLine + 1;
    // compare checks only the first seven characters of that last line.
    EXPECT_TRUE(r.out.empty() || r.out.compare(start, 7, "Error: ") == 0)
        << r.out.substr(0, 300);
  }
}

// Started as in "kelvaro --help | head -1" once head has gone: every line
// the program prints goes to a pipe without a reader. The exit status.
int runIntoClosedPipe(const std::vector<std::string>& args) {
  // The read end is closed in both processes before the child runs, so the child's first write to
  // standard output meets a pipe with no reader.
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    // An ignored signal stays ignored across exec, so the default is put back in case the test
    // process ignores SIGPIPE; the program then starts as it would from a shell.
    signal(SIGPIPE, SIG_DFL);
    close(out[0]);
    dup2(out[1], 1);
    // Standard input comes from /dev/null, so a pause at exit finds end of input rather than
    // waiting.
    const int none = open("/dev/null", O_RDONLY);
    dup2(none, 0);
    std::vector<char*> argv{const_cast<char*>(KELVARO_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KELVARO_BINARY, argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers the child
    // copied from the test process.
    _exit(127);
  }
  close(out[0]);
  // The parent closes its write end too, so the child holds the only writer.
  close(out[1]);
  int status = -1;
  waitpid(pid, &status, 0);
  // Death by a signal maps to 128 plus its number, as shells report it; death by SIGPIPE (13)
  // gives 141, which no case expects.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Each status is the one the same line gives with a reader present; writing into the closed pipe
// must neither change it nor kill the program.
TEST(KelvaroBinary, AReaderThatWentAwayLeavesTheStatusAsItWas) {
  const std::pair<std::vector<std::string>, int> cases[] = {
      {{"--help"}, 0}, {{"-v"}, 0}, {{"-p", "-i"}, 2},
      {{"-i", "/nonexistent/photo.jpg", "-o", "/tmp"}, 2}};
  for (const auto& [args, status] : cases) {
    EXPECT_EQ(runIntoClosedPipe(args), status) << ::testing::PrintToString(args);
  }
}

TEST(KelvaroBinary, ReadsAProfileFromStandardInput) {
  const std::string photo = std::string(getenv("XDG_RUNTIME_DIR")) + "/photo.jpg";
  // The photo is a 0600 file holding the single byte "x"; the case expects the profile's error,
  // not one about the photo.
  close(open(photo.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
  const int fd = open(photo.c_str(), O_WRONLY);
  ASSERT_EQ(write(fd, "x", 1), 1);
  close(fd);
  // The profile text reaches the program through /dev/stdin; its error is printed even under -q
  // and ends the run with 2.
  const auto r = runKelvaro({"-q", "--profile=/dev/stdin", "-i", photo}, {},
                            "[CLI]\n--psd-bpp=24\n", 30);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "Error: Invalid psd-bpp value\n");
  unlink(photo.c_str());
}

// The lock file the program takes, under this test's own runtime folder.
std::string lockPath() {
  // XDG_RUNTIME_DIR must be set and non-empty here, since back() is read on the string.
  std::string folder = std::getenv("XDG_RUNTIME_DIR");
  // A folder given with or without its trailing slash yields exactly one slash before the file
  // name.
  if (folder.back() != '/') folder += '/';
  return folder + "Vistrane JPG to PSD 2.9.lock";
}

// Started with the given standard descriptors closed ("kelvaro -v >&-");
// standard output, when open, goes to outputPath. The exit status.
int runWithClosed(const std::vector<int>& closed, const std::vector<std::string>& args,
                  const std::string& outputPath) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Output is opened and truncated before the closes below, so a case with 1 closed still leaves
    // the file empty, not holding the last case's text.
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int none = open("/dev/null", O_RDWR);
    dup2(out, 1);
    dup2(none, 0);
    dup2(none, 2);
    // The working descriptors go once duplicated, so at exec only 0, 1 and 2 remain, minus those
    // the case closes.
    close(out);
    close(none);
    for (const int fd : closed) close(fd);
    std::vector<char*> argv{const_cast<char*>(KELVARO_BINARY)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(KELVARO_BINARY, argv.data());
    _exit(127);
  }
  int status = -1;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A file that cannot be opened reads as "", so a lock file that is absent and one that is empty
// compare alike.
std::string fileText(const std::string& path) {
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY);
  char buffer[4096];
  for (ssize_t n; fd >= 0 && (n = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
  }
  if (fd >= 0) close(fd);
  return text;
}

// A closed descriptor 1 used to become the lock file's, and every console
// line went into the lock file.
TEST(KelvaroBinary, ClosedStandardDescriptorsNeverTakeTheProgramsFiles) {
  const std::string shown = std::string(getenv("XDG_RUNTIME_DIR")) + "/shown.txt";
  struct Case {
    std::vector<int> closed;
    std::vector<std::string> args;
    std::string shown;  // on standard output, when it is open
  };
  const Case cases[] = {
      {{1}, {"-v"}, ""},
      {{1}, {"--help"}, ""},
      {{0, 1, 2}, {"-v"}, ""},
      {{1, 2}, {"-h"}, ""},
      {{0}, {"-v"}, "2.9\n"},
      {{0, 2}, {"--version"}, "2.9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.closed) + " " + ::testing::PrintToString(c.args));
    // The lock file is removed first, so anything found in it afterwards was written by this run.
    unlink(lockPath().c_str());
    EXPECT_EQ(runWithClosed(c.closed, c.args, shown), 0);
    // After every run the lock file must be absent or empty, whichever standard descriptors were
    // closed.
    EXPECT_EQ(fileText(lockPath()), "");
    EXPECT_EQ(fileText(shown), c.shown);
  }
}

TEST(InstanceLock, IsExclusiveUntilReleased) {
  // PathFor must name the same file lockPath builds from the runtime folder.
  EXPECT_EQ(platform::InstanceLock::PathFor("Vistrane JPG to PSD 2.9"), lockPath());
  auto first = platform::InstanceLock::Acquire("Vistrane JPG to PSD 2.9");
  ASSERT_TRUE(first.has_value());
  // While the first lock is held, a second Acquire for the same title gives no value.
  EXPECT_FALSE(platform::InstanceLock::Acquire("Vistrane JPG to PSD 2.9").has_value());
  first->release();
  EXPECT_TRUE(platform::InstanceLock::Acquire("Vistrane JPG to PSD 2.9").has_value());
}

TEST(InstanceLock, FallsBackToTmpWithoutAnAbsoluteRuntimeFolder) {
  const std::string saved = std::getenv("XDG_RUNTIME_DIR");
  // An empty value and a relative one both give /tmp, as an unset variable does below; the saved
  // value is put back so later tests find their own runtime folder.
  for (const char* runtime : {"", "relative/run"}) {
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    EXPECT_EQ(platform::InstanceLock::PathFor("T 1.0"), "/tmp/T 1.0.lock") << runtime;
  }
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(platform::InstanceLock::PathFor("T 1.0"), "/tmp/T 1.0.lock");
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

// A first instance that holds the lock while it waits for its key press.
class WaitingInstance {
 public:
  // in carries the key press to the child's standard input and out brings its standard output
  // back; if either pipe fails, pid_ stays -1, the destructor only closes what is open, and
  // firstOutput returns "" once its poll times out, since poll ignores a negative descriptor.
  WaitingInstance() {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      // The same "-p -i" line that ends with 2 in the first test; here standard input is a pipe
      // the parent keeps open, so the pause lasts until pressKeyAndWait writes.
      execl(KELVARO_BINARY, KELVARO_BINARY, "-p", "-i", static_cast<char*>(nullptr));
      _exit(127);
    }
    // The parent drops the child's ends, so end of file on output_ comes only when the child has
    // closed its standard output.
    close(in[0]);
    close(out[1]);
    key_ = in[1];
    output_ = out[0];
  }
  // Closing key_ gives a child still waiting the end of its input, and it is then reaped; after
  // pressKeyAndWait pid_ is -1, so it is not waited for twice.
  ~WaitingInstance() {
    if (key_ >= 0) close(key_);
    if (output_ >= 0) close(output_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }

  // Its error line shows once it holds the lock and waits.
  std::string firstOutput() {
    std::string text;
    pollfd fd{output_, POLLIN, 0};
    char buffer[256];
    // Reads until a newline arrives, or until 10000 ms pass with nothing to read; a single read
    // may bring more than the first line.
    while (text.find('\n') == std::string::npos && poll(&fd, 1, 10000) > 0) {
      const ssize_t n = read(output_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

  int pressKeyAndWait() {
    [[maybe_unused]] ssize_t n = write(key_, "k", 1);
    int status = -1;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // A child ended by a signal reports -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int key_ = -1;
  int output_ = -1;
};

// A second console run is refused with status 3 and says so on standard
// error; other starts end silently with 0.
TEST(KelvaroBinary, ASecondInstanceIsRefusedAndAConsoleRunSaysSo) {
  WaitingInstance first;
  // The first line must be in before any second start, since it shows the first instance already
  // holds the lock and waits.
  ASSERT_EQ(first.firstOutput(), "Error: Incorrect number of parameters\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-v"}, {"-h"}, {"photo.jpg"}}) {
    const auto second = runKelvaro(args, {}, "", 30);
    // While the lock is held, "-v", "-h" and a bare photo path end with 0 and print nothing, not
    // even the version text.
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(second.err, "");
  }
  // Only a console conversion is refused, and its message goes to standard error despite -q.
  const auto refused = runKelvaro({"-q", "-i", "photo.jpg", "-o", "/tmp"}, {}, "", 30);
  EXPECT_EQ(refused.status, 3);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "kelvaro: another instance is running; nothing was converted\n");
  // Once it has its key, the first instance ends with 2 for its own parameter error.
  EXPECT_EQ(first.pressKeyAndWait(), 2);
  EXPECT_EQ(runKelvaro({"-v"}).out, "2.9\n");  // the lock went with the first instance
}

// While a window runs, a second window start hands its paths, made absolute,
// to the window's channel and ends with 0 once the window took them; a start
// that is no window start hands nothing. The test holds the lock and
// listens as the window does.
TEST(KelvaroBinary, ASecondWindowStartHandsItsPathsToTheRunningWindow) {
  const std::string title = "Vistrane JPG to PSD 2.9";
  // The test holds the lock and the listening channel itself, so each second start finds what
  // looks like a running window.
  auto lock = platform::InstanceLock::Acquire(title);
  ASSERT_TRUE(lock);
  const auto window = platform::InstanceListener::Listen(title);
  ASSERT_TRUE(window);
  const support::TempDir here("second");
  const std::string before = std::filesystem::current_path();
  // Working in the temporary folder makes each relative path come back as here.path() plus its
  // text, so that path ends in a slash.
  std::filesystem::current_path(here.path());

  struct Case {
    std::vector<std::string> args;
    std::vector<std::vector<std::string>> handed;
  };
  // "sub/" keeps its trailing slash and an absolute path is handed as given; "-v" and an option
  // error hand no list at all, where "-q" hands one empty list.
  const Case cases[] = {
      {{"a.jpg", "/photos/b c.jpg", "sub/"},
       {{here.path() + "a.jpg", "/photos/b c.jpg", here.path() + "sub/"}}},
      {{"-q"}, {{}}},  // nothing to add: the window only comes to the front
      {{"-v"}, {}},
      {{"a.jpg", "--width"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    // The second start runs on another thread, so this one can call serve between 20 ms waits
    // until that start ends; each list served adds one entry to handed.
    auto second = std::async(std::launch::async, [&] { return runKelvaro(c.args, {}, "", 30); });
    std::vector<std::vector<std::string>> handed;
    while (second.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
      window->serve([&](std::vector<std::string> paths) { handed.push_back(std::move(paths)); });
    }
    const auto result = second.get();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(handed, c.handed);
  }
  std::filesystem::current_path(before);
}

// A runtime folder that cannot hold the lock file used to end every run
// without a word; the lock goes to /tmp instead, and is still exclusive
// there.
TEST(KelvaroBinary, AnUnusableRuntimeFolderPutsTheLockInTmp) {
  const std::string notAFolder = std::string(getenv("XDG_RUNTIME_DIR")) + "/plain-file";
  close(open(notAFolder.c_str(), O_WRONLY | O_CREAT, 0600));
  // A folder that does not exist and a path that names a plain file both make the runtime folder
  // unusable, and "-v" must still print the version and end with 0.
  for (const std::string& runtime : {std::string("/nonexistent/runtime"), notAFolder}) {
    SCOPED_TRACE(runtime);
    const auto r = runKelvaro({"-v"}, {{"XDG_RUNTIME_DIR", runtime}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "2.9\n");
  }
  const std::string saved = std::getenv("XDG_RUNTIME_DIR");
  setenv("XDG_RUNTIME_DIR", "/nonexistent/runtime", 1);
  // A title of its own keeps this lock apart from the one other tests take, while the unusable
  // runtime folder sends it to /tmp.
  auto held = platform::InstanceLock::Acquire("Vistrane JPG to PSD 2.9 unusable runtime");
  EXPECT_TRUE(held.has_value());
  EXPECT_FALSE(platform::InstanceLock::Acquire("Vistrane JPG to PSD 2.9 unusable runtime"));
  setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  if (held) held->release();
  // The file sits in /tmp, outside the test's runtime folder, so it is removed here.
  unlink("/tmp/Vistrane JPG to PSD 2.9 unusable runtime.lock");
}

}  // namespace
}  // namespace kelvaro
