#pragma once
// A status line kept on standard error while a console batch runs, when
// standard error is a terminal: rewritten in place, lifted off while an
// ordinary line is printed, and erased at the end, so the run's other
// output reads as it would without it.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace kelvaro::cli {

class TerminalStatus {
 public:
  // Looks once whether standard error is a terminal.
  TerminalStatus();
  TerminalStatus(const TerminalStatus&) = delete;
  TerminalStatus& operator=(const TerminalStatus&) = delete;
  ~TerminalStatus();

  bool onTerminal() const { return onTerminal_; }
  // The terminal's columns now (80 when it does not say).
  size_t width() const;
  // Replaces the line shown; nothing off a terminal.
  void show(std::string_view line);
  // Erases the line shown.
  void clear();
  // Runs print, which writes whole lines, with the status line lifted off
  // and put back after it.
  void around(const std::function<void()>& print);

 private:
  void write(std::string_view bytes);
  void erase();

  bool onTerminal_ = false;
  std::mutex mutex_;
  std::string shown_;
};

}  // namespace kelvaro::cli
