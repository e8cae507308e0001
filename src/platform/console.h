#pragma once
// The console of the console front end: one line per print on standard
// output. Both front ends' engines print through this interface, so tests
// can record what a run prints without a terminal.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::platform {

class Console {
 public:
  virtual ~Console() = default;
  // On Linux the console is there whenever standard output was open at
  // start.
  virtual bool open() = 0;
  virtual void setTitle(std::string_view title) = 0;
  // Safe to call from the worker thread while the front end's thread waits.
  virtual void printLine(std::string_view line) = 0;
  // One line on standard error: what failed, for scripts and the user.
  virtual void printErrorLine(std::string_view line) = 0;
  // Waits for one key press (or the end of standard input).
  virtual void waitForKey() = 0;
  virtual void close() = 0;
};

class StdConsole final : public Console {
 public:
  // standardOutputOpen: whether standard output was open when the process
  // started (PrepareProcess puts /dev/null in place of a closed one).
  explicit StdConsole(bool standardOutputOpen) : available_(standardOutputOpen) {}
  bool open() override;
  void setTitle(std::string_view title) override;
  void printLine(std::string_view line) override;
  void printErrorLine(std::string_view line) override;
  void waitForKey() override;
  void close() override;

 private:
  const bool available_;
  std::mutex lock_;
};

// Keeps every line in memory; for tests.
class RecordingConsole final : public Console {
 public:
  bool available = true;
  std::string title;
  int keyWaits = 0;

  bool open() override { return available; }
  void setTitle(std::string_view t) override { title = t; }
  void printLine(std::string_view line) override;
  void printErrorLine(std::string_view line) override;
  void waitForKey() override { ++keyWaits; }
  void close() override {}

  std::vector<std::string> lines() const;
  // Every line followed by "\n", as standard output would show it.
  std::string text() const;
  std::vector<std::string> errorLines() const;

 private:
  mutable std::mutex lock_;
  std::vector<std::string> lines_;
  std::vector<std::string> errorLines_;
};

}  // namespace kelvaro::platform
