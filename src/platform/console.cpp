/*
 * StdConsole writes each line to standard output or standard error under one mutex and flushes it
 * at once. It shows a title only on a terminal and waits for a key by reading one byte, in raw
 * mode when standard input is a terminal. RecordingConsole keeps printed lines and error lines in
 * separate lists under its own mutex. Its accessors hand out copies, so a reader never sees a list
 * while a printing thread is changing it.
 */
#include "platform/console.h"

#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace kelvaro::platform {

bool StdConsole::open() { return available_; }

void StdConsole::setTitle(std::string_view title) {
  // Only a terminal understands the title sequence; in a pipe or file it
  // would be noise in the output.
  if (!isatty(STDOUT_FILENO)) return;
  std::lock_guard<std::mutex> hold(lock_);
  // This is the terminal escape that sets the window title, ended by BEL.
  std::string sequence = "\033]0;" + std::string(title) + "\007";
  std::fwrite(sequence.data(), 1, sequence.size(), stdout);
  std::fflush(stdout);
}

void StdConsole::printLine(std::string_view line) {
  std::lock_guard<std::mutex> hold(lock_);
  std::fwrite(line.data(), 1, line.size(), stdout);
  // Line and newline are written under the lock, so lines from two threads never interleave. The
  // flush makes each line appear at once even through a pipe.
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void StdConsole::printErrorLine(std::string_view line) {
  std::lock_guard<std::mutex> hold(lock_);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void StdConsole::waitForKey() {
  char key;
  termios saved{};
  if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0) {
    termios raw = saved;
    // With canonical mode off, read returns after a single byte without waiting for Enter; with
    // echo off the key is not shown. The saved settings are restored after the read.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    [[maybe_unused]] ssize_t n = read(STDIN_FILENO, &key, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return;
  }
  // Without a terminal this reads one byte; at the end of input, read returns 0 immediately.
  [[maybe_unused]] ssize_t n = read(STDIN_FILENO, &key, 1);
}

void StdConsole::close() { std::fflush(stdout); }

void RecordingConsole::printLine(std::string_view line) {
  std::lock_guard<std::mutex> hold(lock_);
  lines_.emplace_back(line);
}

void RecordingConsole::printErrorLine(std::string_view line) {
  std::lock_guard<std::mutex> hold(lock_);
  errorLines_.emplace_back(line);
}

std::vector<std::string> RecordingConsole::errorLines() const {
  std::lock_guard<std::mutex> hold(lock_);
  return errorLines_;
}

std::vector<std::string> RecordingConsole::lines() const {
  std::lock_guard<std::mutex> hold(lock_);
  return lines_;
}

std::string RecordingConsole::text() const {
  std::string out;
  // lines() returns a copy, so the lock is held only while copying.
  for (const std::string& l : lines()) out += l + "\n";
  return out;
}

}  // namespace kelvaro::platform
