#pragma once
// What later starts of the program hand to the running window: it comes to
// the front at once, and their paths join its list as soon as it can take
// them.
#include <memory>

class QSocketNotifier;
class QTimer;
class QWidget;

namespace kelvaro::platform {
class InstanceListener;
struct Activation;
}

namespace kelvaro::gui {

class MainWindow;

// Shows the window again when it is minimised, raises and activates it,
// with the launch's token where the desktop asks for one before it lets a
// window come to the front.
void BringToFront(QWidget& window, const platform::Activation& activation);

// Serves the listener from the event loop for as long as it lives (the
// event loops of boxes and dialogs too, so no start waits for the user).
// Each message brings the window to the front; its paths wait in the
// listener, bounded, and go to MainWindow::addInputPaths together once the
// window is free: not during a run, and not while a box, dialog or menu is
// open, so that what the adding tells never opens one box inside another.
// Both must outlive it.
class HandedPathsReceiver {
 public:
  HandedPathsReceiver(platform::InstanceListener& listener, MainWindow& window);
  ~HandedPathsReceiver();
  HandedPathsReceiver(const HandedPathsReceiver&) = delete;
  HandedPathsReceiver& operator=(const HandedPathsReceiver&) = delete;

 private:
  void serve();
  void addWaiting();

  platform::InstanceListener& listener_;
  MainWindow& window_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::unique_ptr<QTimer> later_;  // looks again while the window is busy
  bool adding_ = false;
};

}  // namespace kelvaro::gui
