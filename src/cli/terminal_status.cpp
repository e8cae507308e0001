/*
 * Draws the status line on stderr with a carriage return and an erase-to-end escape. shown_ keeps
 * the text for redrawing it, and the mutex keeps show, clear and around from interleaving their
 * output across threads.
 */
#include "cli/terminal_status.h"

#include <cstdio>

#include <sys/ioctl.h>
#include <unistd.h>

namespace kelvaro::cli {

namespace {

// Back to the first column, and the rest of the line erased.
constexpr std::string_view kRestartLine = "\r\x1b[K";
constexpr size_t kDefaultColumns = 80;

}  // namespace

// Checked only once, at construction.
TerminalStatus::TerminalStatus() : onTerminal_(isatty(STDERR_FILENO) == 1) {}

// Destroying the object erases the line, so no status text is left on the terminal.
TerminalStatus::~TerminalStatus() { clear(); }

size_t TerminalStatus::width() const {
  winsize size{};
  // Some terminals report zero columns, which is treated like a failed query.
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return kDefaultColumns;
}

void TerminalStatus::show(std::string_view line) {
  if (!onTerminal_) return;
  std::lock_guard hold(mutex_);
  // An unchanged line is not written again.
  if (line == shown_) return;
  shown_ = line;
  write(std::string(kRestartLine) + shown_);
}

void TerminalStatus::clear() {
  std::lock_guard hold(mutex_);
  erase();
  shown_.clear();
}

void TerminalStatus::around(const std::function<void()>& print) {
  std::lock_guard hold(mutex_);
  erase();
  print();
  // print has just ended a whole line, so the cursor is already at column one and no restart
  // sequence is needed.
  if (!shown_.empty()) write(shown_);
}

void TerminalStatus::erase() {
  // Off a terminal shown_ stays empty, so nothing is written.
  if (!shown_.empty()) write(kRestartLine);
}

void TerminalStatus::write(std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
  std::fflush(stderr);
}

}  // namespace kelvaro::cli
