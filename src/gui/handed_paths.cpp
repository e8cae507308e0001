#include "gui/handed_paths.h"

#include <string>
#include <utility>
#include <vector>

#include <QtCore/QSocketNotifier>

#include "gui/main_window.h"
#include "platform/instance_channel.h"

namespace kelvaro::gui {

void BringToFront(QWidget& window) {
  window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
  window.show();
  window.raise();
  window.activateWindow();
}

HandedPathsReceiver::HandedPathsReceiver(platform::InstanceListener& listener, MainWindow& window)
    : notifier_(std::make_unique<QSocketNotifier>(listener.descriptor(), QSocketNotifier::Read)) {
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, &window, [&listener, &window] {
    listener.serve([&window](std::vector<std::string> paths) {
      // A start without paths only brings the window to the front.
      if (!paths.empty()) window.addInputPaths(paths);
      BringToFront(window);
    });
  });
}

HandedPathsReceiver::~HandedPathsReceiver() = default;

}  // namespace kelvaro::gui
