#include "gui/progress_dialog.h"

#include <system_error>

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "desktop/mnemonics.h"
#include "desktop/progress_text.h"
#include "gui/main_window.h"

namespace kelvaro::gui {

namespace {

constexpr int kDialogWidth = 300;
constexpr int kDialogHeight = 130;

int measureWidth(const QFont& font, std::string_view text) {
  return QFontMetrics(font).horizontalAdvance(
      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

}  // namespace

ProgressDialog::ProgressDialog(MainWindow& window, const platform::WatermarkFont* font,
                               engine::FileConverter convert)
    : QDialog(&window,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowCloseButtonHint),
      window_(window),
      files_([&window] {
        engine::InputFileList files;
        for (const engine::BatchFile& file : window.frontEnd().inputList) {
          files[file.path] = engine::InputFileEntry{1, file.subfolder};
        }
        return files;
      }()),
      work_(window.frontEnd().settings, window.frontEnd().job, files_, progress_) {
  desktop::FrontEnd& frontEnd = window.frontEnd();
  work_.pause = &gate_;
  work_.font = font;
  work_.convert = std::move(convert);

  const int total = static_cast<int>(files_.size());
  const int averageWidth = desktop::AverageCharWidth(
      [this](std::string_view text) { return measureWidth(this->font(), text); });
  report_ = std::make_unique<desktop::ProgressReport>(frontEnd.strings, total, averageWidth);

  setModal(true);
  setFixedSize(kDialogWidth, kDialogHeight);
  fileLine_ = new QLabel(this);
  fileLine_->setGeometry(10, 13, desktop::kFileLineWidth, 20);
  timeLine_ = new QLabel(this);
  timeLine_->setGeometry(10, 33, desktop::kFileLineWidth, 20);
  bar_ = new QProgressBar(this);
  bar_->setTextVisible(false);
  ok_ = new QPushButton(QString::fromStdString(desktop::WithMnemonics(
                            {frontEnd.strings.LocalizedString("Dialog", "OK")})[0]),
                        this);
  ok_->setGeometry(110, 95, 80, 25);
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

void ProgressDialog::endForSession() {
  ending_ = true;
  if (!workerEnded_) {
    progress_.stop();
    stopped_ = true;
  }
  // The end of the run already shown: only OK was awaited.
  if (!watching_) accept();
}

ProgressDialog::~ProgressDialog() {
  // Only reached with a live worker when the dialog is torn down without its
  // run having ended: let it stop after its file and wait for it.
  if (worker_.joinable()) {
    progress_.stop();
    gate_.release();
    worker_.join();
  }
}

void ProgressDialog::display(const desktop::ProgressView& view) {
  setWindowTitle(QString::fromStdString(view.title));
  fileLine_->setText(QString::fromStdString(view.fileLine));
  timeLine_->setText(QString::fromStdString(view.timeLine));
  timeLine_->setVisible(view.timeLineVisible);
  bar_->setGeometry(10, view.barTop, desktop::kFileLineWidth, 20);
  // A bar ignores values outside its range, and it starts outside it.
  bar_->setRange(0, view.barMaximum);
  bar_->setValue(view.barValue);
  ok_->setEnabled(view.okEnabled);
  // Once the run has ended, Enter presses OK.
  ok_->setDefault(view.okEnabled);
  if (view.okEnabled) ok_->setFocus();
}

void ProgressDialog::startWorker() {
  try {
    worker_ = std::thread([this] {
      engine::ConversionWorker(work_);
      workerEnded_ = true;
    });
  } catch (const std::system_error&) {
    // No worker to watch: the run ends at once, as a stopped one.
    stopped_ = true;
    workerEnded_ = true;
  }
}

void ProgressDialog::run() {
  startWorker();
  timer_->start();
  // Centred on the main window, which stays disabled while the dialog is open.
  move(window_.frameGeometry().center() - rect().center());
  exec();
  timer_->stop();
  if (worker_.joinable()) worker_.join();
  window_.activateWindow();
  window_.setFocus();
}

void ProgressDialog::poll() {
  if (!watching_ || asking_) return;
  if (!workerEnded_) {
    if (report_->update(progress_.snapshot())) display(report_->view());
    return;
  }
  endRun();
  if (ending_) accept();
}

void ProgressDialog::endRun() {
  if (worker_.joinable()) worker_.join();
  timer_->stop();
  watching_ = false;
  // Read after the end: a run shorter than one poll still names its files.
  window_.setStatusText(report_->finish(progress_.snapshot(), stopped_));
  display(report_->view());
}

void ProgressDialog::askToBreak() {
  asking_ = true;
  desktop::FrontEnd& frontEnd = window_.frontEnd();
  bool yes = false;
  {
    const engine::GateHold hold(gate_);
    yes = window_.dialogs().askYesNo(
        desktop::BoxIcon::Warning, desktop::Preset::No,
        frontEnd.strings.LocalizedString("Msg", "Warning"),
        frontEnd.strings.LocalizedString("Msg", "Ask break conversion"));
    // Cleared before the worker goes on, so that it starts no further file.
    if (yes) progress_.stop();
  }
  // Once asked to stop, the run stays stopped whatever a later answer says.
  stopped_ = stopped_ || yes;
  asking_ = false;
}

void ProgressDialog::reject() {
  if (asking_) return;
  // While the session ends nothing is asked: the run stops by itself.
  if (ending_ && watching_ && !workerEnded_) return;
  if (watching_ && !workerEnded_) {
    askToBreak();
    return;
  }
  if (watching_) endRun();
  QDialog::reject();
}

void RunProgressDialog(MainWindow& window, const platform::WatermarkFont* font,
                       engine::FileConverter convert) {
  // Until the dialog has closed, the window refuses whatever would change
  // the run's inputs (a field that loses its focus to the dialog included).
  struct Converting {
    explicit Converting(MainWindow& w) : window(w) { window.setConverting(true); }
    ~Converting() { window.setConverting(false); }
    MainWindow& window;
  } converting(window);
  ProgressDialog dialog(window, font, std::move(convert));
  dialog.run();
  window.frontEnd().progress = dialog.finalProgress();
}

}  // namespace kelvaro::gui
