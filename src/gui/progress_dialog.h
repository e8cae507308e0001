#pragma once
// The modal progress dialog of a conversion: it runs the batch on a thread
// of its own, polls the run's progress every 15 ms from a timer on the
// interface thread, offers to break the run from its close box and reports
// the end, with the files that failed and a way to the output folder. The
// interface thread never waits on the run: while the break question is open
// the run is held at its pause gate.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QtWidgets/QDialog>

#include "desktop/progress_report.h"
#include "engine/batch_run.h"
#include "engine/pause_gate.h"
#include "engine/shared_progress.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelvaro::gui {

class MainWindow;

inline constexpr int kProgressPollMs = 15;

// Called on the run's threads at each step boundary of file index, before
// the pause gate (tests hold a file there).
using StepObserver = std::function<void(size_t index)>;

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // The dialog for the input list of the window's front end, taken as it is
  // now; its question goes through the window's dialogs.
  ProgressDialog(MainWindow& window, const platform::WatermarkFont* font,
                 StepObserver observer = {});
  ~ProgressDialog() override;

  // Starts the run, shows the dialog and returns once it is closed.
  void run();

  // How far the run got, after it has ended.
  engine::Progress finalProgress() const;

  QLabel* fileLine() const { return fileLine_; }
  QLabel* timeLine() const { return timeLine_; }
  QProgressBar* bar() const { return bar_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* openFolderButton() const { return openFolder_; }
  QPlainTextEdit* failureList() const { return failures_; }

 public Q_SLOTS:
  // The close box and Escape: the break question while the run goes on,
  // otherwise the dialog closes.
  void reject() override;

 private:
  void startRun();
  void poll();
  void endRun();
  void askToBreak();
  void stopRun();
  void display(const desktop::ProgressView& view);
  // The session ends: the run stops as after a break, and the dialog closes
  // once its threads have ended, without waiting for OK.
  void endForSession();

  MainWindow& window_;
  // The run's own copy of the input list, taken when it starts: whatever the
  // window does meanwhile, the run works on this.
  engine::BatchRun batch_;
  engine::SharedProgress progress_;
  engine::PauseGate gate_;
  std::atomic<bool> stop_{false};
  const std::string outputFolder_;
  std::thread runner_;
  std::atomic<bool> runEnded_{false};
  std::chrono::steady_clock::time_point started_;
  bool watching_ = true;  // until the end of the run has been shown
  bool asking_ = false;
  bool stopped_ = false;
  bool ending_ = false;
  std::unique_ptr<desktop::ProgressReport> report_;

  QLabel* fileLine_ = nullptr;
  QLabel* timeLine_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPlainTextEdit* failures_ = nullptr;
  QPushButton* openFolder_ = nullptr;
  QPushButton* ok_ = nullptr;
  QTimer* timer_ = nullptr;
};

// Shows the dialog for the front end's input list, runs it and returns when
// the user has closed the dialog.
void RunProgressDialog(MainWindow& window, const platform::WatermarkFont* font,
                       StepObserver observer = {});

}  // namespace kelvaro::gui
