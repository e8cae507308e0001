#include "gui/update_command.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "gui/command_handlers.h"
#include "gui/main_window.h"
#include "gui/open_document.h"
#include "gui/update_check.h"
#include "platform/clock.h"
#include "platform/http_fetch.h"

namespace kelvaro::gui {

namespace {

// The four boxes of the check, over the main window, with the texts of the
// string table's group "Msg".
class BoxPrompts : public UpdatePrompts {
 public:
  explicit BoxPrompts(MainWindow& window) : window_(window) {}

  bool askCheckNow() override {
    return show(QMessageBox::Question, "Check for Updates", "Ask check for updates",
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  }
  void showConnectionProblem() override {
    show(QMessageBox::Critical, "Error", "Internet connection problems", QMessageBox::Ok);
  }
  void showNoUpdate() override {
    show(QMessageBox::Information, "No Update", "No Update Text", QMessageBox::Ok);
  }
  bool askDownload() override {
    return show(QMessageBox::Question, "New Update", "New Update Text",
                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
  }

 private:
  int show(QMessageBox::Icon icon, const char* titleKey, const char* textKey,
           QMessageBox::StandardButtons buttons) {
    text::StringTable& strings = window_.frontEnd().strings;
    QMessageBox box(icon, QString::fromStdString(strings.LocalizedString("Msg", titleKey)),
                    QString::fromStdString(strings.LocalizedString("Msg", textKey)), buttons,
                    &window_);
    if (buttons & QMessageBox::Yes) box.setDefaultButton(QMessageBox::Yes);
    return box.exec();
  }

  MainWindow& window_;
};

// Shows the busy signs for as long as it lives and puts the status text
// back afterwards. The waiting blocks the event loop, so the new status is
// painted before it starts.
class BusySigns {
 public:
  BusySigns(MainWindow& window, const std::string& status)
      : window_(window), previous_(window.statusText().toStdString()) {
    window_.setStatusText(status);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  ~BusySigns() {
    QApplication::restoreOverrideCursor();
    window_.setStatusText(previous_);
  }
  BusySigns(const BusySigns&) = delete;
  BusySigns& operator=(const BusySigns&) = delete;

 private:
  MainWindow& window_;
  std::string previous_;
};

std::string fetchReply(const std::string& address, const std::string& userAgent) {
  return platform::FetchReplyStart(address, userAgent);
}

}  // namespace

void checkForUpdates(MainWindow& window, const ReplyFetch& fetch) {
  FrontEnd& frontEnd = window.frontEnd();
  const UpdateCheckTarget target{UpdateFileAddress(kVendorWebSite), frontEnd.program.title,
                                 VendorAddress(kProductPagePath), frontEnd.program.versionNumber};
  const std::string status = frontEnd.strings.LocalizedString("Msg", "Check for Updates") + "...";
  const UpdateCheckServices services{
      [&window, &fetch, &status](const std::string& address, const std::string& userAgent) {
        const BusySigns busy(window, status);
        return fetch(address, userAgent);
      },
      [](const std::string& page) { openDocument(page); }};
  BoxPrompts prompts(window);
  gui::checkForUpdates(target, services, prompts);
}

void runAutomaticUpdateCheck(MainWindow& window, int64_t now, const ReplyFetch& fetch) {
  BoxPrompts prompts(window);
  autoUpdateCheck(window.frontEnd().settings.General, now, prompts,
                  [&window, &fetch] { checkForUpdates(window, fetch); });
}

void checkForUpdates(MainWindow& window) { checkForUpdates(window, fetchReply); }

void runAutomaticUpdateCheck(MainWindow& window) {
  runAutomaticUpdateCheck(window, platform::LocalNow(), fetchReply);
}

}  // namespace kelvaro::gui
