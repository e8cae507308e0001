#include "platform/process.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <initializer_list>

#include <fcntl.h>
#include <unistd.h>

#include "platform/removed_on_signal.h"

namespace kelvaro::platform {

namespace {

bool isClosed(int fd) { return fcntl(fd, F_GETFD) == -1 && errno == EBADF; }

// open gives the lowest free number, which is fd itself when the numbers
// below it are taken; otherwise the descriptor is moved there.
void openOnDevNull(int fd) {
  const int opened = open("/dev/null", O_RDWR);
  if (opened < 0 || opened == fd) return;
  dup2(opened, fd);
  close(opened);
}

}  // namespace

ProcessStart PrepareProcess() {
  ProcessStart start;
  start.standardOutputOpen = !isClosed(STDOUT_FILENO);
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (isClosed(fd)) openOnDevNull(fd);
  }
  std::setlocale(LC_ALL, "");
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  InstallTemporaryFileCleanup();
  return start;
}

}  // namespace kelvaro::platform
