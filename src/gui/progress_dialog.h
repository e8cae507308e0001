#pragma once
// The modal progress dialog of a conversion: it starts the run on a thread
// of its own (desktop/conversion_run.h), polls the run's progress every
// 15 ms from a timer on the interface thread, offers to break the run from
// its close box and reports the end, with the files that failed or came
// with a warning and a way to the output folder. The interface thread never
// waits on the run: while the break question is open the run is held at its
// pause gate, and after a Yes the dialog ends at once while the run's last
// step finishes in the background, writing nothing.
#include <memory>
#include <string>

#include <QtWidgets/QDialog>

#include "desktop/conversion_run.h"
#include "desktop/progress_report.h"
#include "engine/run_records.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kelvaro::gui {

class MainWindow;

inline constexpr int kProgressPollMs = 15;

using desktop::StepObserver;

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // The dialog for the input list of the window's front end, taken as it is
  // now; its question goes through the window's dialogs. skipExisting: the
  // run skips the photos whose PSD exists rather than replace it.
  ProgressDialog(MainWindow& window, std::shared_ptr<const platform::WatermarkFont> font,
                 StepObserver observer = {}, bool skipExisting = false);
  ~ProgressDialog() override;

  // Starts the run, shows the dialog and returns once it is closed.
  void run();

  // How far the run got, once it has ended or was stopped.
  engine::Progress finalProgress();

  QLabel* fileLine() const { return fileLine_; }
  QLabel* timeLine() const { return timeLine_; }
  QProgressBar* bar() const { return bar_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* openFolderButton() const { return openFolder_; }
  QPlainTextEdit* outcomeList() const { return outcomes_; }

 public Q_SLOTS:
  // The close box and Escape: the break question while the run goes on,
  // otherwise the dialog closes.
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void poll();
  void endRun();
  void askToBreak();
  void stopRun();
  void display(const desktop::ProgressView& view);
  void placeControls();
  // The session ends: the run stops as after a break, and the dialog closes
  // without waiting for OK or for the run's threads.
  void endForSession();

  MainWindow& window_;
  const std::shared_ptr<desktop::ConversionRun> run_;
  const std::string outputFolder_;
  bool watching_ = true;  // until the run has ended or was stopped
  bool asking_ = false;
  bool stopped_ = false;
  bool ending_ = false;
  std::unique_ptr<desktop::ProgressReport> report_;

  QLabel* fileLine_ = nullptr;
  QLabel* timeLine_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPlainTextEdit* outcomes_ = nullptr;
  QPushButton* openFolder_ = nullptr;
  QPushButton* ok_ = nullptr;
  QTimer* timer_ = nullptr;
};

// While it lives, the window refuses whatever would change a run's inputs,
// and paths handed to it wait; an outer scope keeps that up after an inner
// one ends.
class ConvertingScope {
 public:
  explicit ConvertingScope(MainWindow& window);
  ~ConvertingScope();
  ConvertingScope(const ConvertingScope&) = delete;
  ConvertingScope& operator=(const ConvertingScope&) = delete;

 private:
  MainWindow& window_;
  const bool already_;
};

// Shows the dialog for the front end's input list, runs it and returns when
// the user has closed the dialog.
void RunProgressDialog(MainWindow& window, std::shared_ptr<const platform::WatermarkFont> font,
                       StepObserver observer = {}, bool skipExisting = false);

}  // namespace kelvaro::gui
