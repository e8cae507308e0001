#pragma once
// The modal progress dialog of a conversion: it starts the worker on a
// thread of its own, polls the run's progress every 15 ms from a timer on
// the interface thread, offers to break the run from its close box and
// reports the end. The interface thread never waits on the worker: while the
// break question is open the worker is held at its pause gate.
#include <atomic>
#include <memory>
#include <thread>

#include <QtWidgets/QDialog>

#include "desktop/progress_report.h"
#include "engine/pause_gate.h"
#include "engine/shared_progress.h"
#include "engine/worker.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelvaro::gui {

class MainWindow;

inline constexpr int kProgressPollMs = 15;

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // The dialog for the input files of the window's front end; its question
  // goes through the window's dialogs. convert replaces ConvertFile when
  // given (tests).
  ProgressDialog(MainWindow& window, const platform::WatermarkFont* font,
                 engine::FileConverter convert = {});
  ~ProgressDialog() override;

  // Starts the worker, shows the dialog and returns once it is closed.
  void run();

  // The run's progress as the worker published it, after it has ended.
  engine::Progress finalProgress() const { return progress_.snapshot(); }

  QLabel* fileLine() const { return fileLine_; }
  QLabel* timeLine() const { return timeLine_; }
  QProgressBar* bar() const { return bar_; }
  QPushButton* okButton() const { return ok_; }

 public Q_SLOTS:
  // The close box and Escape: the break question while the worker runs,
  // otherwise the dialog closes.
  void reject() override;

 private:
  void startWorker();
  void poll();
  void endRun();
  void askToBreak();
  void display(const desktop::ProgressView& view);
  // The session ends: the run stops after its file, and the dialog closes
  // once the worker has ended, without waiting for OK.
  void endForSession();

  MainWindow& window_;
  // The run's own copy of the input list, taken when it starts: whatever the
  // window does meanwhile, the worker walks this.
  const engine::InputFileList files_;
  engine::SharedProgress progress_;
  engine::PauseGate gate_;
  engine::WorkerRun work_;
  std::thread worker_;
  std::atomic<bool> workerEnded_{false};
  bool watching_ = true;  // until the end of the run has been shown
  bool asking_ = false;
  bool stopped_ = false;
  bool ending_ = false;
  std::unique_ptr<desktop::ProgressReport> report_;

  QLabel* fileLine_ = nullptr;
  QLabel* timeLine_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* ok_ = nullptr;
  QTimer* timer_ = nullptr;
};

// Shows the dialog for the front end's input files, runs the worker and
// returns when the user has closed the dialog.
void RunProgressDialog(MainWindow& window, const platform::WatermarkFont* font,
                       engine::FileConverter convert = {});

}  // namespace kelvaro::gui
