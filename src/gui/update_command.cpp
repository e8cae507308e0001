#include "gui/update_command.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include "desktop/update_check.h"
#include "desktop/vendor_addresses.h"
#include "gui/command_handlers.h"
#include "gui/main_window.h"
#include "gui/open_document.h"
#include "platform/clock.h"
#include "platform/http_fetch.h"

namespace kelvaro::gui {

namespace {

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

void CheckForUpdatesWith(MainWindow& window, const ReplyFetch& fetch) {
  desktop::FrontEnd& frontEnd = window.frontEnd();
  const desktop::UpdateCheckTarget target{
      desktop::UpdateFileAddress(desktop::kVendorWebSite), frontEnd.program.title,
      desktop::VendorAddress(desktop::kProductPagePath), frontEnd.program.versionNumber};
  const std::string status = frontEnd.strings.LocalizedString("Msg", "Check for Updates") + "...";
  const desktop::UpdateCheckServices services{
      [&window, &fetch, &status](const std::string& address, const std::string& userAgent) {
        const BusySigns busy(window, status);
        return fetch(address, userAgent);
      },
      [](const std::string& page) { OpenDocument(page); }};
  desktop::RunUpdateCheck(target, services, window.dialogs(), frontEnd.strings);
}

void RunAutomaticUpdateCheckWith(MainWindow& window, int64_t now, const ReplyFetch& fetch) {
  desktop::FrontEnd& frontEnd = window.frontEnd();
  desktop::RunStartupUpdateCheck(frontEnd.settings.General, now, window.dialogs(),
                                 frontEnd.strings,
                                 [&window, &fetch] { CheckForUpdatesWith(window, fetch); });
}

void checkForUpdates(MainWindow& window) { CheckForUpdatesWith(window, fetchReply); }

void runAutomaticUpdateCheck(MainWindow& window) {
  RunAutomaticUpdateCheckWith(window, platform::LocalNow(), fetchReply);
}

}  // namespace kelvaro::gui
