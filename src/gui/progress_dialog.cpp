#include "gui/progress_dialog.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QScreen>
#include <QtGui/QTextOption>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "desktop/mnemonics.h"
#include "desktop/progress_text.h"
#include "gui/main_window.h"
#include "gui/open_document.h"
#include "platform/random.h"

namespace kelvaro::gui {

namespace {

int measureWidth(const QFont& font, std::string_view text) {
  return QFontMetrics(font).horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QString qt(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

ProgressDialog::ProgressDialog(MainWindow& window,
                               std::shared_ptr<const platform::WatermarkFont> font,
                               StepObserver observer, bool skipExisting)
    // A title and a close box only: a modal dialog minimised would leave the
    // program with nothing to show but a disabled window.
    : QDialog(&window,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowCloseButtonHint),
      window_(window),
      run_(std::make_shared<desktop::ConversionRun>(
          window.frontEnd().settings, window.frontEnd().job, window.frontEnd().inputList,
          std::move(font), engine::AvailableProcessors(), std::move(observer))),
      outputFolder_(window.frontEnd().job.outputFolder) {
  if (skipExisting) run_->skipExisting();
  text::StringTable& strings = window.frontEnd().strings;
  const desktop::TextWidth measure = [this](std::string_view text) {
    return measureWidth(this->font(), text);
  };
  report_ = std::make_unique<desktop::ProgressReport>(
      strings, static_cast<int>(run_->files()), desktop::AverageCharWidth(measure),
      QFontMetrics(this->font()).lineSpacing(), measure);

  setModal(true);
  fileLine_ = new QLabel(this);
  // The end's counts may take two lines, from the top.
  fileLine_->setWordWrap(true);
  fileLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  timeLine_ = new QLabel(this);
  timeLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  bar_ = new QProgressBar(this);
  bar_->setTextVisible(false);
  bar_->setAccessibleName(qt(strings.LocalizedString("Dialog", "Conversion Progress Bar")));
  outcomes_ = new QPlainTextEdit(this);
  outcomes_->setReadOnly(true);
  outcomes_->setAccessibleName(qt(strings.LocalizedString("Dialog", "Outcome List")));
  // A long path wraps rather than hiding its reason behind a scroll bar.
  outcomes_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  outcomes_->hide();
  const std::vector<std::string> buttons =
      desktop::WithMnemonics({strings.LocalizedString("Dialog", "Open Output Folder"),
                              strings.LocalizedString("Dialog", "OK")});
  openFolder_ = new QPushButton(qt(buttons[0]), this);
  openFolder_->setAutoDefault(false);
  openFolder_->hide();
  connect(openFolder_, &QPushButton::clicked, this, [this] { OpenDocument(outputFolder_); });
  ok_ = new QPushButton(qt(buttons[1]), this);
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

// A run still going when the dialog goes was stopped: its thread finishes on
// its own, holding the records it needs.
ProgressDialog::~ProgressDialog() {
  run_->stop();
  run_->gate().release();
}

engine::Progress ProgressDialog::finalProgress() {
  const engine::BatchProgress seen = run_->progress().counts();
  engine::Progress progress;
  progress.fileIndex = static_cast<int32_t>(seen.done);
  progress.convertedCount = seen.converted;
  return progress;
}

void ProgressDialog::placeControls() {
  const desktop::ProgressView& view = report_->view();
  const desktop::ProgressLayout layout = desktop::LayOut(view, width(), height());
  fileLine_->setGeometry(10, 13, layout.lineWidth, view.fileLineHeight);
  timeLine_->setGeometry(10, layout.timeLineTop, layout.lineWidth, 20);
  bar_->setGeometry(10, view.barTop, layout.lineWidth, 20);
  outcomes_->setGeometry(10, layout.listTop, layout.listWidth, layout.listHeight);
  openFolder_->setGeometry(layout.openFolderLeft, layout.buttonsTop, layout.openFolderWidth, 25);
  ok_->setGeometry(layout.okLeft, layout.buttonsTop, 80, 25);
}

void ProgressDialog::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placeControls();
}

void ProgressDialog::display(const desktop::ProgressView& view) {
  if (view.resizable) {
    // It grows downwards, where it stands, and stays on the screen; from
    // now on the user may make it larger.
    const bool grows = height() < view.height;
    setMinimumSize(view.width, view.height);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (grows) {
      resize(width(), view.height);
      if (isVisible() && screen()) {
        const QRect room = screen()->availableGeometry();
        const QRect frame = frameGeometry();
        if (frame.bottom() > room.bottom()) {
          move(x(), std::max(room.top(), y() - (frame.bottom() - room.bottom())));
        }
      }
    }
  } else if (size() != QSize(view.width, view.height)) {
    setFixedSize(view.width, view.height);
  }
  setWindowTitle(qt(view.title));
  fileLine_->setText(qt(view.fileLine));
  timeLine_->setText(qt(view.timeLine));
  timeLine_->setVisible(view.timeLineVisible);
  // A bar ignores values outside its range, and it starts outside it.
  bar_->setRange(0, view.barMaximum);
  bar_->setValue(view.barValue);
  outcomes_->setVisible(!view.outcomes.empty());
  if (outcomes_->toPlainText().toStdString() != view.outcomes) {
    outcomes_->setPlainText(qt(view.outcomes));
  }
  openFolder_->setVisible(view.openFolderVisible);
  ok_->setEnabled(view.okEnabled);
  // Once OK may close the dialog, Enter presses it.
  ok_->setDefault(view.okEnabled);
  if (view.okEnabled && !ok_->hasFocus() && !outcomes_->hasFocus()) ok_->setFocus();
  placeControls();
}

void ProgressDialog::run() {
  desktop::ConversionRun::Start(run_);
  timer_->start();
  // Centred on the main window, which stays disabled while the dialog is open.
  move(window_.frameGeometry().center() - rect().center());
  if (!ending_) exec();
  timer_->stop();
  // The numbering goes on from the files the run converted, also where the
  // run was stopped and its thread still ends.
  engine::Job& job = window_.frontEnd().job;
  const int32_t counter = run_->counter();
  if (counter != job.counter) job.randomNumber = platform::RandomInt(1, 99999);
  job.counter = counter;
  window_.activateWindow();
  window_.setFocus();
}

void ProgressDialog::poll() {
  if (asking_) return;
  if (!run_->ended()) {
    if (watching_ && report_->update(run_->progress().counts())) display(report_->view());
    return;
  }
  endRun();
  if (ending_) accept();
}

void ProgressDialog::endRun() {
  timer_->stop();
  watching_ = false;
  // Read after the end: a run shorter than one poll still names its files,
  // and a stopped one lists a file whose name came with the stop.
  window_.setStatusText(report_->finish(run_->progress().snapshot(), stopped_, run_->fault()));
  display(report_->view());
}

void ProgressDialog::stopRun() {
  run_->stop();
  stopped_ = true;
  watching_ = false;
  report_->stop(run_->progress().snapshot());
  window_.setStatusText(report_->view().fileLine);
  display(report_->view());
}

void ProgressDialog::endForSession() {
  ending_ = true;
  if (watching_) stopRun();
  // A question still open closes first; the dialog follows it.
  if (!asking_ && isVisible()) accept();
}

void ProgressDialog::askToBreak() {
  asking_ = true;
  desktop::FrontEnd& frontEnd = window_.frontEnd();
  {
    const engine::GateHold hold(run_->gate());
    const bool yes = window_.dialogs().askYesNo(
        desktop::BoxIcon::Warning, desktop::Preset::No,
        frontEnd.strings.LocalizedString("Msg", "Warning"),
        frontEnd.strings.LocalizedString("Msg", "Ask break conversion"));
    // Set before the run goes on, so that it starts nothing further.
    if (yes && watching_) stopRun();
  }
  asking_ = false;
  if (ending_) accept();
}

void ProgressDialog::reject() {
  if (asking_) return;
  if (watching_) {
    askToBreak();
    return;
  }
  QDialog::reject();
}

ConvertingScope::ConvertingScope(MainWindow& window)
    : window_(window), already_(window.converting()) {
  window_.setConverting(true);
}

ConvertingScope::~ConvertingScope() {
  if (!already_) window_.setConverting(false);
}

void RunProgressDialog(MainWindow& window, std::shared_ptr<const platform::WatermarkFont> font,
                       StepObserver observer, bool skipExisting) {
  // Until the dialog has closed, the window refuses whatever would change
  // the run's inputs (a field that loses its focus to the dialog included).
  const ConvertingScope converting(window);
  ProgressDialog dialog(window, std::move(font), std::move(observer), skipExisting);
  dialog.run();
  window.frontEnd().progress = dialog.finalProgress();
}

}  // namespace kelvaro::gui
