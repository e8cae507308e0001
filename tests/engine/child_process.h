#pragma once
// Runs a piece of a test in a forked child, so that it can lower its own
// file size limit or give up root without touching the test process.
#include <functional>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace support {

enum class ChildResult { True, False, Crashed };

inline ChildResult inChild(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child < 0) return ChildResult::Crashed;
  if (child == 0) _exit(body() ? 0 : 1);
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1) {
    return ChildResult::Crashed;
  }
  return WEXITSTATUS(status) == 0 ? ChildResult::True : ChildResult::False;
}

// A full disk: writes beyond this many bytes fail with EFBIG instead of
// killing the process.
inline void limitFileSize(rlim_t bytes) {
  signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  setrlimit(RLIMIT_FSIZE, &limit);
}

// Root writes into read-only folders; a child running as root becomes
// "nobody" so that folder permissions hold for it too. A child that cannot
// ends as crashed, so the test cannot pass by accident.
inline void becomeUnprivileged() {
  if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
}

}  // namespace support
