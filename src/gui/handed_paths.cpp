#include "gui/handed_paths.h"

#include <QtCore/QSocketNotifier>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>

#include "gui/main_window.h"
#include "gui/x11_activation.h"
#include "platform/instance_channel.h"

namespace kelvaro::gui {

namespace {

// How often a busy window looks whether it can take the waiting paths.
constexpr int kLookAgainMilliseconds = 200;

}  // namespace

void BringToFront(QWidget& window, const platform::Activation& activation) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  // The toolkit's Wayland activation takes the token from the environment,
  // once.
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) &&
      !activation.token.empty()) {
    qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activation.token));
  }
  window.activateWindow();
  ActivateForLaunch(window, activation.startupId);
}

HandedPathsReceiver::HandedPathsReceiver(platform::InstanceListener& listener, MainWindow& window)
    : listener_(listener),
      window_(window),
      notifier_(std::make_unique<QSocketNotifier>(listener.descriptor(), QSocketNotifier::Read)),
      later_(std::make_unique<QTimer>()) {
  later_->setSingleShot(true);
  later_->setInterval(kLookAgainMilliseconds);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, &window, [this] { serve(); });
  QObject::connect(later_.get(), &QTimer::timeout, &window, [this] { addWaiting(); });
}

HandedPathsReceiver::~HandedPathsReceiver() = default;

void HandedPathsReceiver::serve() {
  for (const platform::Activation& activation : listener_.serve()) {
    BringToFront(window_, activation);
  }
  addWaiting();
}

void HandedPathsReceiver::addWaiting() {
  if (listener_.waitingPaths() == 0) return;
  if (adding_ || window_.converting() || QApplication::activeModalWidget() ||
      QApplication::activePopupWidget()) {
    later_->start();
    return;
  }
  // Adding may open a box; the door is served inside it, and what comes
  // meanwhile waits for the next turn.
  adding_ = true;
  std::vector<std::string> paths = listener_.takeWaiting();
  // A window whose list is still busy with as many paths as it holds takes
  // none of these: they wait here for the next look.
  if (!window_.addInputPaths(paths)) listener_.giveBack(std::move(paths));
  adding_ = false;
  if (listener_.waitingPaths() > 0) later_->start();
}

}  // namespace kelvaro::gui
