/*
 * Opens a file or an address with the desktop's default handler without blocking, and routes any
 * failure to the report in force. StartDetached launches the opener and hands back a descriptor;
 * OutcomeWatch waits on it from the event loop and reports a failed end. The active opener and the
 * active failure report are each held in one function-local static. The scoped classes swap a new
 * value into that static and put the old one back on destruction, so nested scopes must end in
 * reverse order.
 */
#include "gui/open_document.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QObject>
#include <QtCore/QSocketNotifier>

#include <cstdio>

#include "platform/detached_process.h"
#include "text/placeholders.h"

namespace kelvaro::gui {

namespace {

constexpr const char* kOpener = "xdg-open";

// A function-local static, so it exists before any scope sets it and stays empty until one does.
ScopedOpenFailureReport::Report& failureReport() {
  static ScopedOpenFailureReport::Report current;
  return current;
}

void reportFailure(const std::string& target, OpenFailure why) {
  // With no report set, the failure only goes to standard error.
  if (failureReport()) {
    failureReport()(target, why);
  } else {
    std::fprintf(stderr, "kelvaro: nothing opened %s\n", target.c_str());
  }
}

// Waits in the event loop for how the opener ended, then goes.
class OutcomeWatch : public QObject {
 public:
  // Parented to the application object, so the watch outlives the caller and is owned by Qt until
  // it deletes itself.
  OutcomeWatch(platform::FileDescriptor outcome, std::string target)
      : QObject(QCoreApplication::instance()),
        outcome_(std::move(outcome)),
        target_(std::move(target)),
        notifier_(outcome_.get(), QSocketNotifier::Read, this) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] {
      const std::optional<bool> opened = platform::DetachedOutcome(outcome_);
      // No outcome can be read yet, so it keeps waiting for a later activation.
      if (!opened) return;
      // The end of the pipe stays readable: once is enough.
      notifier_.setEnabled(false);
      // The deletion waits for the event loop, so target_ is still valid while the report below
      // runs.
      deleteLater();
      if (!*opened) reportFailure(target_, OpenFailure::NothingOpened);
    });
  }

 private:
  platform::FileDescriptor outcome_;
  std::string target_;
  QSocketNotifier notifier_;
};

void startDefaultHandler(const std::string& target) {
  std::optional<platform::FileDescriptor> outcome = platform::StartDetached(kOpener, {target});
  if (!outcome) {
    reportFailure(target, OpenFailure::NoOpener);
    return;
  }
  // Not leaked: the application object owns it until deleteLater.
  new OutcomeWatch(std::move(*outcome), target);
}

std::function<void(const std::string&)>& opener() {
  static std::function<void(const std::string&)> current = startDefaultHandler;
  return current;
}

}  // namespace

void OpenDocument(const std::string& target) { opener()(target); }

// Keeps the current opener so that the destructor can restore it.
ScopedDocumentOpener::ScopedDocumentOpener(std::function<void(const std::string&)> replacement)
    : previous_(std::move(opener())) {
  opener() = std::move(replacement);
}

ScopedDocumentOpener::~ScopedDocumentOpener() { opener() = std::move(previous_); }

ScopedOpenFailureReport::ScopedOpenFailureReport(Report report)
    : previous_(std::move(failureReport())) {
  failureReport() = std::move(report);
}

ScopedOpenFailureReport::~ScopedOpenFailureReport() { failureReport() = std::move(previous_); }

ScopedOpenFailureReport::Report WarningBoxReport(desktop::Dialogs& dialogs,
                                                 text::StringTable& strings) {
  // Captures both by reference, so dialogs and strings must outlive every use of the returned
  // report.
  return [&dialogs, &strings](const std::string& target, OpenFailure why) {
    // Picks the string-table key, and FillPlaceholders then writes the target into that message.
    const char* key = why == OpenFailure::NoOpener ? "No document opener" : "Document not opened";
    dialogs.showMessage(desktop::BoxIcon::Warning, strings.LocalizedString("Msg", "Warning"),
                        text::FillPlaceholders(strings.LocalizedString("Msg", key), target));
  };
}

}  // namespace kelvaro::gui
