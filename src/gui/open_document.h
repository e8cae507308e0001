#pragma once
// Hands a file or an address to the desktop's default handler, and tells
// the user when nothing opened it.
#include <functional>
#include <string>

#include "desktop/dialogs.h"
#include "text/string_table.h"

namespace kelvaro::gui {

// Why a file or an address did not open.
enum class OpenFailure {
  NoOpener,       // xdg-open is not installed, or could not be started
  NothingOpened,  // xdg-open found no program for it, or that program failed
};

// Starts xdg-open on target without waiting for it; it lives on after the
// program ends. When it cannot start, or later ends with a failure, the
// failure report in force is told, else standard error.
void OpenDocument(const std::string& target);

// Replaces what OpenDocument does for as long as it lives (tests see the
// target instead of a browser starting).
class ScopedDocumentOpener {
 public:
  explicit ScopedDocumentOpener(std::function<void(const std::string&)> opener);
  ~ScopedDocumentOpener();
  ScopedDocumentOpener(const ScopedDocumentOpener&) = delete;
  ScopedDocumentOpener& operator=(const ScopedDocumentOpener&) = delete;

 private:
  std::function<void(const std::string&)> previous_;
};

// Who tells the user that a target did not open, for as long as it lives:
// the main window, with a box that names the target.
class ScopedOpenFailureReport {
 public:
  using Report = std::function<void(const std::string& target, OpenFailure why)>;
  explicit ScopedOpenFailureReport(Report report);
  ~ScopedOpenFailureReport();
  ScopedOpenFailureReport(const ScopedOpenFailureReport&) = delete;
  ScopedOpenFailureReport& operator=(const ScopedOpenFailureReport&) = delete;

 private:
  Report previous_;
};

// The main window's report: a warning box through dialogs that names the
// target, so that it can be opened by hand.
ScopedOpenFailureReport::Report WarningBoxReport(desktop::Dialogs& dialogs,
                                                 text::StringTable& strings);

}  // namespace kelvaro::gui
