#pragma once
// What a later start of the program hands to the running window: the window
// adds its paths and comes to the front.
#include <memory>

class QSocketNotifier;
class QWidget;

namespace kelvaro::platform {
class InstanceListener;
}

namespace kelvaro::gui {

class MainWindow;

// Shows the window again when it is minimised, raises and activates it.
void BringToFront(QWidget& window);

// Serves the listener from the event loop for as long as it lives: each
// message's paths, when it has any, go to MainWindow::addInputPaths, then
// the window comes to the front. Both must outlive it.
class HandedPathsReceiver {
 public:
  HandedPathsReceiver(platform::InstanceListener& listener, MainWindow& window);
  ~HandedPathsReceiver();
  HandedPathsReceiver(const HandedPathsReceiver&) = delete;
  HandedPathsReceiver& operator=(const HandedPathsReceiver&) = delete;

 private:
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace kelvaro::gui
