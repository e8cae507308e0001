#include "gui/progress_dialog.h"

#include <system_error>

#include <QtCore/QTimer>
#include <QtGui/QTextOption>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "desktop/mnemonics.h"
#include "desktop/progress_text.h"
#include "gui/main_window.h"
#include "gui/open_document.h"

namespace kelvaro::gui {

namespace {

int measureWidth(const QFont& font, std::string_view text) {
  return QFontMetrics(font).horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

ProgressDialog::ProgressDialog(MainWindow& window, const platform::WatermarkFont* font,
                               StepObserver observer)
    : QDialog(&window,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowCloseButtonHint),
      window_(window),
      batch_(window.frontEnd().settings, window.frontEnd().job, window.frontEnd().inputList),
      progress_(batch_.files),
      outputFolder_(window.frontEnd().job.outputFolder) {
  desktop::FrontEnd& frontEnd = window.frontEnd();
  batch_.jobs = engine::AvailableProcessors();
  batch_.font = font;
  batch_.pause = &gate_;
  batch_.stop = &stop_;
  batch_.onStep = [this, observer = std::move(observer)](size_t index) {
    progress_.step(index);
    if (observer) observer(index);
  };
  batch_.onDone = [this](size_t index, const engine::BatchFileResult& result) {
    progress_.done(index, result);
  };

  const int total = static_cast<int>(batch_.files.size());
  const int averageWidth = desktop::AverageCharWidth(
      [this](std::string_view text) { return measureWidth(this->font(), text); });
  report_ = std::make_unique<desktop::ProgressReport>(frontEnd.strings, total, averageWidth,
                                                      QFontMetrics(this->font()).lineSpacing());

  setModal(true);
  fileLine_ = new QLabel(this);
  timeLine_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setTextVisible(false);
  failures_ = new QPlainTextEdit(this);
  failures_->setReadOnly(true);
  // A long path wraps rather than hiding its reason behind a scroll bar.
  failures_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  failures_->hide();
  const std::vector<std::string> buttons = desktop::WithMnemonics(
      {frontEnd.strings.LocalizedString("Dialog", "Open Output Folder"),
       frontEnd.strings.LocalizedString("Dialog", "OK")});
  openFolder_ = new QPushButton(QString::fromStdString(buttons[0]), this);
  openFolder_->setAutoDefault(false);
  openFolder_->hide();
  connect(openFolder_, &QPushButton::clicked, this, [this] { OpenDocument(outputFolder_); });
  ok_ = new QPushButton(QString::fromStdString(buttons[1]), this);
  ok_->setAutoDefault(false);
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (!watching_) accept();
  });
  display(report_->view());

  timer_ = new QTimer(this);
  timer_->setInterval(kProgressPollMs);
  connect(timer_, &QTimer::timeout, this, &ProgressDialog::poll);
  connect(&window, &MainWindow::sessionEnding, this, &ProgressDialog::endForSession);
  if (window.endingSession()) endForSession();
}

void ProgressDialog::stopRun() {
  stop_ = true;
  stopped_ = true;
  report_->stop();
  display(report_->view());
}

void ProgressDialog::endForSession() {
  ending_ = true;
  if (!runEnded_) stopRun();
  // The end of the run already shown: only OK was awaited.
  if (!watching_) accept();
}

ProgressDialog::~ProgressDialog() {
  // Only reached with a live run when the dialog is torn down without its
  // run having ended: stop it and wait for its threads.
  if (runner_.joinable()) {
    stop_ = true;
    gate_.release();
    runner_.join();
  }
}

engine::Progress ProgressDialog::finalProgress() const {
  const engine::BatchProgress seen = progress_.counts();
  engine::Progress progress;
  progress.fileIndex = static_cast<int32_t>(seen.done);
  progress.convertedCount = seen.converted;
  return progress;
}

void ProgressDialog::display(const desktop::ProgressView& view) {
  if (size() != QSize(view.width, view.height)) {
    // Grown at the end: it stays centred where it was.
    const QPoint centre = frameGeometry().center();
    setFixedSize(view.width, view.height);
    if (isVisible()) move(pos() + centre - frameGeometry().center());
  }
  setWindowTitle(QString::fromStdString(view.title));
  fileLine_->setText(QString::fromStdString(view.fileLine));
  fileLine_->setGeometry(10, 13, view.lineWidth, 20);
  timeLine_->setText(QString::fromStdString(view.timeLine));
  timeLine_->setGeometry(10, 33, view.lineWidth, 20);
  timeLine_->setVisible(view.timeLineVisible);
  bar_->setGeometry(10, view.barTop, view.lineWidth, 20);
  // A bar ignores values outside its range, and it starts outside it.
  bar_->setRange(0, view.barMaximum);
  bar_->setValue(view.barValue);
  failures_->setVisible(!view.failures.empty());
  if (!view.failures.empty()) {
    failures_->setGeometry(10, view.listTop, view.width - 20, view.listHeight);
    if (failures_->toPlainText().toStdString() != view.failures) {
      failures_->setPlainText(QString::fromStdString(view.failures));
    }
  }
  openFolder_->setVisible(view.openFolderVisible);
  openFolder_->setGeometry(view.openFolderLeft, view.buttonsTop, view.openFolderWidth, 25);
  ok_->setGeometry(view.okLeft, view.buttonsTop, 80, 25);
  ok_->setEnabled(view.okEnabled);
  // Once the run has ended, Enter presses OK.
  ok_->setDefault(view.okEnabled);
  if (view.okEnabled) ok_->setFocus();
}

void ProgressDialog::startRun() {
  started_ = std::chrono::steady_clock::now();
  try {
    runner_ = std::thread([this] {
      engine::RunBatch(batch_);
      runEnded_ = true;
    });
  } catch (const std::system_error&) {
    // No thread for the run: it ends at once, as a stopped one.
    stopped_ = true;
    runEnded_ = true;
  }
}

void ProgressDialog::run() {
  startRun();
  timer_->start();
  // Centred on the main window, which stays disabled while the dialog is open.
  move(window_.frameGeometry().center() - rect().center());
  exec();
  timer_->stop();
  if (runner_.joinable()) runner_.join();
  window_.activateWindow();
  window_.setFocus();
}

void ProgressDialog::poll() {
  if (!watching_ || asking_) return;
  if (!runEnded_) {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started_);
    if (report_->update(progress_.counts(), elapsed.count())) display(report_->view());
    return;
  }
  endRun();
  if (ending_) accept();
}

void ProgressDialog::endRun() {
  if (runner_.joinable()) runner_.join();
  timer_->stop();
  watching_ = false;
  // Read after the end: a run shorter than one poll still names its files.
  window_.setStatusText(report_->finish(progress_.snapshot(), stopped_));
  display(report_->view());
}

void ProgressDialog::askToBreak() {
  asking_ = true;
  desktop::FrontEnd& frontEnd = window_.frontEnd();
  {
    const engine::GateHold hold(gate_);
    const bool yes = window_.dialogs().askYesNo(
        desktop::BoxIcon::Warning, desktop::Preset::No,
        frontEnd.strings.LocalizedString("Msg", "Warning"),
        frontEnd.strings.LocalizedString("Msg", "Ask break conversion"));
    // Set before the run goes on, so that it starts nothing further; once
    // asked to stop, the run stays stopped whatever a later answer says.
    if (yes && !runEnded_) stopRun();
  }
  asking_ = false;
}

void ProgressDialog::reject() {
  if (asking_) return;
  // While the session ends nothing is asked: the run stops by itself.
  if (ending_ && watching_ && !runEnded_) return;
  if (watching_ && !runEnded_) {
    askToBreak();
    return;
  }
  if (watching_) endRun();
  QDialog::reject();
}

void RunProgressDialog(MainWindow& window, const platform::WatermarkFont* font,
                       StepObserver observer) {
  // Until the dialog has closed, the window refuses whatever would change
  // the run's inputs (a field that loses its focus to the dialog included).
  struct Converting {
    explicit Converting(MainWindow& w) : window(w) { window.setConverting(true); }
    ~Converting() { window.setConverting(false); }
    MainWindow& window;
  } converting(window);
  ProgressDialog dialog(window, font, std::move(observer));
  dialog.run();
  window.frontEnd().progress = dialog.finalProgress();
}

}  // namespace kelvaro::gui
