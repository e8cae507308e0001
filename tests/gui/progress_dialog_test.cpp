// Convert and its progress dialog offscreen, with the boxes answered by the
// test and a converter that the test controls in place of the real one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "desktop/commands.h"
#include "gui/conversion_command.h"
#include "gui/main_window.h"
#include "gui/progress_dialog.h"
#include "window_fixture.h"

namespace kelvaro::gui {
namespace {

using Clock = std::chrono::steady_clock;

// Stands in for ConvertFile: each file takes `steps` steps of `stepMs`,
// crossing the step boundary after each, and may wait for the test to let
// it finish. It notes when each step ended.
class TestConverter {
 public:
  int steps = 1;
  int stepMs = 0;
  bool result = true;
  bool waitForPermit = false;

  engine::FileConverter function() {
    return [this](const Settings&, engine::Job& job, const platform::WatermarkFont*,
                  const engine::StepBoundary& between) {
      ++started;
      {
        std::lock_guard<std::mutex> hold(lock_);
        files_.push_back(job.inputFile);
      }
      for (int i = 0; i < steps; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
        between();
        std::lock_guard<std::mutex> hold(lock_);
        stepTimes_.push_back(Clock::now());
      }
      if (waitForPermit) {
        std::unique_lock<std::mutex> hold(lock_);
        permitted_.wait(hold, [this] { return permits_ > 0; });
        --permits_;
      }
      return result;
    };
  }

  void permit(int files) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      permits_ += files;
    }
    permitted_.notify_all();
  }

  size_t stepsDone() {
    std::lock_guard<std::mutex> hold(lock_);
    return stepTimes_.size();
  }

  // The input files in the order the worker handed them over.
  std::vector<std::string> files() {
    std::lock_guard<std::mutex> hold(lock_);
    return files_;
  }

  std::atomic<int> started{0};

 private:
  std::mutex lock_;
  std::vector<std::string> files_;
  std::condition_variable permitted_;
  int permits_ = 0;
  std::vector<Clock::time_point> stepTimes_;
};

// Runs action on the progress dialog as soon as it is open: the dialog's
// own event loop runs the check, since the dialog is modal.
void whenDialogOpens(const std::function<void(ProgressDialog&)>& action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    auto* dialog = qobject_cast<ProgressDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    timer->stop();
    timer->deleteLater();
    action(*dialog);
  });
  timer->start();
}

std::string titleOf(const ProgressDialog& dialog) { return dialog.windowTitle().toStdString(); }
std::string textOf(const QLabel* label) { return label->text().toStdString(); }

class ProgressDialogTest : public WindowTest {
 protected:
  ProgressDialogTest() : WindowTest("progress") {
    open();
    photo = dir.write("photos/holiday.jpg", "\xFF\xD8\xFF\xE0 taken as a photo here");
  }

  // The files of a run, as the dialog sees them.
  void inputs(int count) {
    frontEnd.inputList.clear();
    for (int i = 0; i < count; ++i) {
      frontEnd.inputList.push_back({"/in/" + std::to_string(10 + i) + ".jpg", "", ""});
    }
  }

  TestConverter converter;
  std::string photo;
};

TEST_F(ProgressDialogTest, AFailedCheckWarnsAndOpensNoDialog) {
  window->inputField()->setText("   ");
  startConversion(*window, converter.function());
  const support::AnsweringDialogs::Box warning{
      desktop::BoxIcon::Warning, "Warning",
      "No input file(s) found. Please, add valid file(s) and try again!"};
  EXPECT_EQ(dialogs.boxes, std::vector<support::AnsweringDialogs::Box>{warning});
  EXPECT_EQ(window->statusText().toStdString(), "Conversion stopped");
  EXPECT_EQ(converter.started, 0);

  dialogs.boxes.clear();
  window->addInputPaths({photo});
  frontEnd.settings.Watermark.doWatermark = WatermarkType::Image;
  frontEnd.settings.Watermark.image = "";
  startConversion(*window, converter.function());
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].text, "Selected watermark image is invalid/empty!");
  EXPECT_EQ(window->statusText().toStdString(), "Preparing...");
  EXPECT_EQ(converter.started, 0);
}

TEST_F(ProgressDialogTest, ASingleFileRunReportsItsEndAndOkClosesTheDialog) {
  struct Case {
    bool converts;
    const char* fileLine;
  };
  for (const Case c : {Case{true, "Files converted: 1 of 1"}, Case{false, "Files converted: 0 of 1"}}) {
    SCOPED_TRACE(c.fileLine);
    converter.result = c.converts;
    window->newJob();
    window->addInputPaths({photo});
    std::string title, fileLine;
    bool timeLineHidden = false;
    int barTop = 0, barValue = 0, barMaximum = 0;
    bool closedByOk = false;
    whenDialogOpens([&](ProgressDialog& dialog) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
      title = titleOf(dialog);
      fileLine = textOf(dialog.fileLine());
      timeLineHidden = dialog.timeLine()->isHidden();
      barTop = dialog.bar()->y();
      barValue = dialog.bar()->value();
      barMaximum = dialog.bar()->maximum();
      EXPECT_EQ(dialog.size(), QSize(300, 130));
      QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
      closedByOk = !dialog.isVisible();
    });
    startConversion(*window, converter.function());
    // The worker ends long before the first poll: the title still names the file.
    EXPECT_EQ(title, "Conversion complete (1/1)");
    EXPECT_EQ(fileLine, c.fileLine);
    EXPECT_TRUE(timeLineHidden);
    EXPECT_EQ(barTop, 50);
    EXPECT_EQ(barValue, 2);
    EXPECT_EQ(barMaximum, 2);
    EXPECT_TRUE(closedByOk);
    EXPECT_EQ(window->statusText().toStdString(), "Conversion complete");
    EXPECT_EQ(frontEnd.progress.convertedCount, c.converts ? 1 : 0);
    EXPECT_EQ(frontEnd.job.outputFolder, dir.file("photos/"));
    EXPECT_EQ(window->outputFolderList()->currentText().toStdString(), dir.file("photos/"));
    EXPECT_TRUE(dialogs.messages().empty());
  }
}

TEST_F(ProgressDialogTest, TitleTimeAndBarFollowTheFilesAndOkWaitsForTheEnd) {
  inputs(6);
  converter.waitForPermit = true;
  std::vector<std::string> titles, timeLines;
  std::vector<int> bars;
  bool okWhileRunning = true;
  bool openAfterOk = false;
  std::string endTitle, endFile, endTime;
  int endBar = 0;
  whenDialogOpens([&](ProgressDialog& dialog) {
    EXPECT_FALSE(dialog.timeLine()->isHidden());
    EXPECT_EQ(dialog.bar()->y(), 60);
    for (int file = 1; file <= 6; ++file) {
      const std::string expected = "Converting (" + std::to_string(file) + "/6)";
      EXPECT_TRUE(QTest::qWaitFor([&] { return titleOf(dialog) == expected; }, 5000))
          << expected;
      titles.push_back(titleOf(dialog));
      timeLines.push_back(textOf(dialog.timeLine()));
      bars.push_back(dialog.bar()->value());
      okWhileRunning = okWhileRunning && dialog.okButton()->isEnabled();
      QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
      openAfterOk = dialog.isVisible();
      converter.permit(1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
    endTitle = titleOf(dialog);
    endFile = textOf(dialog.fileLine());
    endTime = textOf(dialog.timeLine());
    endBar = dialog.bar()->value();
    dialog.close();
  });
  RunProgressDialog(*window, nullptr, converter.function());
  EXPECT_EQ(bars, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(okWhileRunning);
  EXPECT_TRUE(openAfterOk) << "OK closed the dialog while the worker ran";
  // The first file has no predecessor to time; each later one counts as at
  // least a second for every file still to come.
  ASSERT_EQ(timeLines.size(), 6u);
  EXPECT_EQ(timeLines[0], "Time Remaining: Unknown");
  EXPECT_EQ(timeLines[1], "Time Remaining: 00:00:05");
  EXPECT_EQ(timeLines[5], "Time Remaining: 00:00:01");
  EXPECT_EQ(endTitle, "Conversion complete (6/6)");
  EXPECT_EQ(endFile, "Files converted: 6 of 6");
  EXPECT_EQ(endTime, "Time Remaining: 00:00:00");
  EXPECT_EQ(endBar, 7);
  EXPECT_TRUE(dialogs.questions().empty()) << "closing after the end asks nothing";
}

TEST_F(ProgressDialogTest, TheBreakQuestionHoldsTheWorkerAndYesStopsAfterTheFile) {
  struct Case {
    bool yes;
    int files;
    const char* title;
    const char* fileLine;
    const char* status;
  };
  for (const Case c : {Case{false, 3, "Conversion complete (3/3)", "Files converted: 3 of 3",
                            "Conversion complete"},
                       Case{true, 1, "Conversion stopped (1/3)", "Conversion stopped",
                            "Conversion stopped"}}) {
    SCOPED_TRACE(c.title);
    TestConverter slow;
    slow.steps = 10;
    slow.stepMs = 10;
    inputs(3);
    dialogs.boxes.clear();
    dialogs.yes = c.yes;
    size_t stepsWhenAsked = 0, stepsWhenAnswered = 0;
    dialogs.whileAsked = [&] {
      stepsWhenAsked = slow.stepsDone();
      QTest::qWait(200);  // the box is open; the event loop runs on
      stepsWhenAnswered = slow.stepsDone();
    };
    std::string title, fileLine;
    whenDialogOpens([&](ProgressDialog& dialog) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return titleOf(dialog) == "Converting (1/3)"; }, 5000));
      dialog.close();  // the close box
      EXPECT_TRUE(dialog.isVisible()) << "the question closed the dialog";
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
      title = titleOf(dialog);
      fileLine = textOf(dialog.fileLine());
      dialog.close();
    });
    RunProgressDialog(*window, nullptr, slow.function());
    // A warning, with No preset: Enter leaves the run going.
    const support::AnsweringDialogs::Box question{desktop::BoxIcon::Warning, "Warning",
                                                  "Do you want to break the conversion?", true,
                                                  desktop::Preset::No};
    EXPECT_EQ(dialogs.boxes, std::vector<support::AnsweringDialogs::Box>{question});
    // A step under way when the question opened may end; no other one does.
    EXPECT_LE(stepsWhenAnswered - stepsWhenAsked, 1u) << "the worker went on during the question";
    EXPECT_EQ(slow.started, c.files);
    EXPECT_EQ(slow.stepsDone(), static_cast<size_t>(10 * c.files)) << "a file was cut short";
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(fileLine, c.fileLine);
    EXPECT_EQ(window->statusText().toStdString(), c.status);
    EXPECT_EQ(frontEnd.progress.convertedCount, c.files);
  }
}

// Convert straight from the input field: what was typed is what runs, its
// folder is the default output folder, and nothing the window does while the
// run goes on (the field losing its focus to the dialog, a drop, New, another
// Convert) reaches the files the worker walks.
TEST_F(ProgressDialogTest, ATypedPathRunsAsTypedAndTheRunKeepsItsOwnFiles) {
  const std::string first = dir.write("first/one.jpg", "\xFF\xD8\xFF\xE0 the first photo");
  const std::string other = dir.write("elsewhere/other.jpg", "\xFF\xD8\xFF\xE0 dropped");
  struct Case {
    const char* name;
    bool firstAddedBefore;  // a file was added (so an output folder chosen) first
    std::string outputFolder;
  };
  for (const Case& c : {Case{"typed into a new job", false, dir.file("photos/")},
                        Case{"typed over an added file", true, dir.file("first/")}}) {
    SCOPED_TRACE(c.name);
    window->newJob();
    frontEnd.settings.File.recentOutFolders.clear();
    window->fillOutputFolderList();
    if (c.firstAddedBefore) {
      window->addInputPaths({first});
    }
    TestConverter held;
    held.waitForPermit = true;
    window->inputField()->setFocus();
    window->inputField()->selectAll();
    QTest::keyClicks(window->inputField(), QString::fromStdString(photo));  // no Return

    std::vector<engine::BatchFile> filesDuringRun;
    std::string folderDuringRun;
    whenDialogOpens([&](ProgressDialog& dialog) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return held.started == 1; }, 5000));
      window->inputField()->setText(QString::fromStdString(other));
      Q_EMIT window->inputField()->editingFinished();
      auto* data = new QMimeData;
      data->setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window.get(), &drop);
      delete data;
      window->addInputPaths({other});  // waits for the end of the run
      EXPECT_EQ(frontEnd.inputList.size(), c.firstAddedBefore ? 2u : 1u);
      window->runCommand(desktop::CommandId::New);
      window->runCommand(desktop::CommandId::Convert);
      filesDuringRun = frontEnd.inputList;
      folderDuringRun = frontEnd.job.outputFolder;
      held.permit(c.firstAddedBefore ? 2 : 1);
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
      dialog.close();
    });
    startConversion(*window, held.function());
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages()[0].text;
    // The typed path joins the list, after a file added before.
    const std::vector<std::string> run =
        c.firstAddedBefore ? std::vector<std::string>{first, photo} : std::vector<std::string>{photo};
    EXPECT_EQ(held.files(), run);
    ASSERT_EQ(filesDuringRun.size(), run.size());
    EXPECT_EQ(filesDuringRun.back().path, photo);
    EXPECT_EQ(folderDuringRun, c.outputFolder);
    EXPECT_EQ(window->outputFolderList()->currentText().toStdString(), c.outputFolder);
    EXPECT_EQ(frontEnd.progress.convertedCount, static_cast<int>(run.size()));
    // Once the run has ended the path that came during it is added.
    EXPECT_EQ(frontEnd.inputList.back().path, other);
  }
}

// A Yes stays in force: asked again while the file in progress ends, a No
// does not take the stop back.
TEST_F(ProgressDialogTest, AYesToTheBreakQuestionStaysWhenANoFollows) {
  inputs(3);
  converter.waitForPermit = true;
  std::string title, fileLine;
  whenDialogOpens([&](ProgressDialog& dialog) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return titleOf(dialog) == "Converting (1/3)"; }, 5000));
    dialogs.yes = true;
    dialog.close();
    dialogs.yes = false;
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    converter.permit(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
    title = titleOf(dialog);
    fileLine = textOf(dialog.fileLine());
    dialog.close();
  });
  RunProgressDialog(*window, nullptr, converter.function());
  EXPECT_EQ(dialogs.questions().size(), 2u);
  EXPECT_EQ(converter.started, 1);
  EXPECT_EQ(title, "Conversion stopped (1/3)");
  EXPECT_EQ(fileLine, "Conversion stopped");
  EXPECT_EQ(window->statusText().toStdString(), "Conversion stopped");
}

}  // namespace
}  // namespace kelvaro::gui
