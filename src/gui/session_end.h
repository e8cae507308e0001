#pragma once
// How a window session ends when the user does not end it: a termination
// signal (SIGTERM, SIGHUP, SIGINT, as a logout or "kill" sends them) and the
// session manager's quit go through the window's own exit, which saves the
// settings, gives up the lock and ends with status 0; a display that goes
// away (the X server or compositor gone), on which the toolkit ends the
// process at once, still has the settings saved and the status 0.
#include <functional>

#include <QtCore/QObject>

class QSocketNotifier;

namespace kelvaro::gui {

class MainWindow;

class SessionEnd : public QObject {
  Q_OBJECT

 public:
  // Until it goes: the three signals (those not ignored at start) end the
  // window's session; the session manager's request to save its data calls
  // saveNow; and a process ended by the toolkit while the loop runs calls
  // lastSave, then ends with status 0. A second signal of the same kind ends
  // the process the way the program's own handler would (a named temporary
  // file being written is removed).
  SessionEnd(MainWindow& window, std::function<void()> saveNow, std::function<void()> lastSave);
  ~SessionEnd() override;
  SessionEnd(const SessionEnd&) = delete;
  SessionEnd& operator=(const SessionEnd&) = delete;

  // The last save has been made by the usual exit: an exit from now on needs
  // none.
  void finished();

 private:
  void readSignals();

  MainWindow& window_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kelvaro::gui
