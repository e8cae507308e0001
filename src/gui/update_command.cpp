#include "gui/update_command.h"

#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>

#include "desktop/update_check.h"
#include "desktop/vendor_addresses.h"
#include "gui/command_handlers.h"
#include "gui/main_window.h"
#include "gui/open_document.h"
#include "platform/clock.h"
#include "platform/http_fetch.h"

namespace kelvaro::gui {

namespace {

constexpr const char* kCheckName = "updateCheck";
constexpr int kLookMs = 50;

// What the fetching thread hands over. It outlives the window when the
// window closes while a reply is awaited: the thread then ends on its own
// within the fetch's limits and nobody reads its reply.
struct PendingReply {
  std::mutex lock;
  std::optional<std::string> reply;
};

// One check in the window: the busy signs, the thread, and the box once
// the reply is in.
class UpdateCheck : public QObject {
 public:
  UpdateCheck(MainWindow& window, const ReplyFetch& fetch)
      : QObject(&window), window_(window), pending_(std::make_shared<PendingReply>()) {
    setObjectName(QString::fromLatin1(kCheckName));
    desktop::FrontEnd& frontEnd = window.frontEnd();
    target_ = {desktop::UpdateFileAddress(desktop::kVendorWebSite), frontEnd.program.title,
               desktop::VendorAddress(desktop::kProductPagePath), frontEnd.program.versionNumber};
    previousStatus_ = window.statusText();
    status_ = QString::fromStdString(frontEnd.strings.LocalizedString("Msg", "Check for Updates") +
                                     "...");
    window.setStatusText(status_.toStdString());
    busy_ = new QProgressBar(window.statusBar());
    busy_->setRange(0, 0);  // moving to and fro: no amount is known
    busy_->setMaximumSize(80, 14);
    busy_->setTextVisible(false);
    busy_->setAccessibleName(status_);
    window.statusBar()->addPermanentWidget(busy_);

    std::thread([pending = pending_, fetch, address = target_.updateAddress,
                 agent = target_.userAgent] {
      std::string reply = fetch(address, agent);
      const std::lock_guard<std::mutex> hold(pending->lock);
      pending->reply = std::move(reply);
    }).detach();

    look_.setInterval(kLookMs);
    connect(&look_, &QTimer::timeout, this, [this] { lookForReply(); });
    look_.start();
  }

 private:
  void lookForReply() {
    std::string reply;
    {
      const std::lock_guard<std::mutex> hold(pending_->lock);
      if (!pending_->reply) return;
      reply = *pending_->reply;
    }
    // A box of its own over the preferences or a conversion would land in
    // the middle of them: it waits until they have closed.
    if (QApplication::activeModalWidget()) return;
    look_.stop();
    delete busy_;
    if (window_.statusText() == status_) window_.setStatusText(previousStatus_.toStdString());
    setObjectName(QString());  // a new check may start from here on
    desktop::FrontEnd& frontEnd = window_.frontEnd();
    desktop::ReportUpdateReply(
        reply, target_, [](const std::string& page) { OpenDocument(page); }, window_.dialogs(),
        frontEnd.strings);
    deleteLater();
  }

  MainWindow& window_;
  std::shared_ptr<PendingReply> pending_;
  desktop::UpdateCheckTarget target_;
  QString previousStatus_;
  QString status_;
  QPointer<QProgressBar> busy_;
  QTimer look_;
};

std::string fetchReply(const std::string& address, const std::string& userAgent) {
  return platform::FetchReplyStart(address, userAgent);
}

}  // namespace

bool UpdateCheckRunning(const MainWindow& window) {
  return window.findChild<QObject*>(QString::fromLatin1(kCheckName),
                                    Qt::FindDirectChildrenOnly) != nullptr;
}

void CheckForUpdatesWith(MainWindow& window, const ReplyFetch& fetch) {
  if (UpdateCheckRunning(window)) return;
  new UpdateCheck(window, fetch);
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
