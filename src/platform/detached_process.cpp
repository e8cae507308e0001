#include "platform/detached_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace kelvaro::platform {

namespace {

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

// What a program started from here begins with: every signal at its
// default (the handlers of this process would act on its files) and none
// blocked. Only calls that are safe between fork and exec.
void resetSignals() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

pid_t waitFor(pid_t child, int& status) {
  pid_t ended;
  do {
    ended = ::waitpid(child, &status, 0);
  } while (ended < 0 && errno == EINTR);
  return ended;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    if (isExecutableFile(program)) return program;
    return std::nullopt;
  }
  std::string folders;
  if (const char* path = std::getenv("PATH")) {
    folders = path;
  } else {
    folders.resize(::confstr(_CS_PATH, nullptr, 0));
    if (!folders.empty()) {
      ::confstr(_CS_PATH, folders.data(), folders.size());
      folders.pop_back();  // the terminating zero
    }
  }
  for (size_t start = 0;;) {
    const size_t colon = folders.find(':', start);
    const std::string_view folder = std::string_view(folders).substr(start, colon - start);
    // An empty entry would mean the working directory: never looked in.
    if (!folder.empty()) {
      const std::string candidate = std::string(folder) + "/" + program;
      if (isExecutableFile(candidate)) return candidate;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return std::nullopt;
}

std::optional<FileDescriptor> StartDetached(const std::string& program,
                                            const std::vector<std::string>& arguments) {
  const std::optional<std::string> path = FindProgram(program);
  if (!path) return std::nullopt;
  // Everything the children use is made before the fork: after it, in a
  // process with threads, only calls that are safe in a signal handler.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return std::nullopt;
  FileDescriptor outcome(ends[0]), report(ends[1]);

  // This process's child only starts the watcher, in a session of its own,
  // and ends at once; the watcher starts the program, waits for it and
  // writes how it ended.
  const pid_t starter = ::fork();
  if (starter < 0) return std::nullopt;
  if (starter == 0) {
    resetSignals();
    ::setsid();
    const pid_t watcher = ::fork();
    if (watcher != 0) ::_exit(watcher < 0 ? 1 : 0);
    ::close(ends[0]);
    const pid_t child = ::fork();
    if (child < 0) ::_exit(1);
    if (child == 0) {
      const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (nothing >= 0) ::dup2(nothing, STDIN_FILENO);
      ::execve(path->c_str(), argv.data(), environ);
      ::_exit(127);
    }
    int status = 0;
    const bool succeeded =
        waitFor(child, status) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const char byte = succeeded ? 0 : 1;
    ssize_t written;
    do {
      written = ::write(ends[1], &byte, 1);
    } while (written < 0 && errno == EINTR);
    ::_exit(0);
  }
  report.close();
  int status = 0;
  if (waitFor(starter, status) != starter || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return outcome;
}

std::optional<bool> DetachedOutcome(const FileDescriptor& outcome) {
  char byte = 1;
  ssize_t n;
  do {
    n = ::read(outcome.get(), &byte, 1);
  } while (n < 0 && errno == EINTR);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return std::nullopt;
  return n == 1 && byte == 0;
}

}  // namespace kelvaro::platform
