#include "gui/session_end.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include <QtCore/QSocketNotifier>
#include <QtGui/QGuiApplication>
#include <QtGui/QSessionManager>

#include "gui/main_window.h"

namespace kelvaro::gui {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kSignalCount = static_cast<int>(std::size(kSignals));

// What the handler touches: descriptors and actions set before it is
// installed, and async-signal-safe calls only (sigaction, write).
int signalPipe[2] = {-1, -1};
struct sigaction previousAction[kSignalCount];
bool caught[kSignalCount] = {};

extern "C" void requestEnd(int signal) {
  const int savedErrno = errno;
  for (int i = 0; i < kSignalCount; ++i) {
    // The next signal of this kind takes the way it had before.
    if (kSignals[i] == signal && caught[i]) sigaction(signal, &previousAction[i], nullptr);
  }
  const unsigned char number = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
  errno = savedErrno;
}

// The save the toolkit's own exit leaves to the program (the display gone):
// armed while the event loop runs.
std::function<void()> lastSave;
std::atomic<bool> lastSaveArmed{false};

void saveAtToolkitExit() {
  if (!lastSaveArmed.exchange(false)) return;
  if (lastSave) lastSave();
  std::fflush(nullptr);
  // The toolkit asked for status 1 because its display went; the program
  // has saved and ended as at any exit.
  ::_exit(0);
}

}  // namespace

SessionEnd::SessionEnd(MainWindow& window, std::function<void()> saveNow,
                       std::function<void()> finalSave)
    : window_(window) {
  static const bool registered = std::atexit(saveAtToolkitExit) == 0;
  if (registered) {
    lastSave = std::move(finalSave);
    lastSaveArmed = true;
  }

  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::readSignals);
    for (int i = 0; i < kSignalCount; ++i) {
      struct sigaction current {};
      // A signal ignored at start (nohup) stays ignored.
      if (sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
      previousAction[i] = current;
      struct sigaction handler {};
      handler.sa_handler = requestEnd;
      sigemptyset(&handler.sa_mask);
      handler.sa_flags = SA_RESTART;
      caught[i] = sigaction(kSignals[i], &handler, nullptr) == 0;
    }
  }

  // The session manager asks for the data to be saved before it ends the
  // session; its quit then closes the windows, which ends the loop as Exit.
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [save = std::move(saveNow)](QSessionManager&) {
            if (save) save();
          });
}

SessionEnd::~SessionEnd() {
  finished();
  lastSave = nullptr;  // it refers to the run that is ending
  for (int i = 0; i < kSignalCount; ++i) {
    if (!caught[i]) continue;
    struct sigaction current {};
    if (sigaction(kSignals[i], nullptr, &current) == 0 && current.sa_handler == requestEnd) {
      sigaction(kSignals[i], &previousAction[i], nullptr);
    }
    caught[i] = false;
  }
  delete notifier_;
  notifier_ = nullptr;
  for (int& fd : signalPipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void SessionEnd::finished() {
  lastSaveArmed = false;
}

void SessionEnd::readSignals() {
  unsigned char numbers[16];
  bool any = false;
  while (::read(signalPipe[0], numbers, sizeof numbers) > 0) any = true;
  if (any) window_.endSession();
}

}  // namespace kelvaro::gui
