// Convert and its progress dialog offscreen, over real small photos, with
// the boxes answered by the test and the run's step boundaries watched (and
// held where timing matters) by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include "desktop/commands.h"
#include "desktop/conversion_run.h"
#include "desktop/progress_report.h"
#include "engine/batch_run.h"
#include "engine/jpeg_fixtures.h"
#include "engine/shared_progress.h"
#include "gui/conversion_command.h"
#include "gui/main_window.h"
#include "gui/progress_dialog.h"
#include "window_fixture.h"

namespace kelvaro::gui {
namespace {

namespace fs = std::filesystem;

// Watches the run's step boundaries: counts them, may slow each down, and
// may hold file index at its boundaries until the test has let that many
// files go.
class StepWatch {
 public:
  int stepMs = 0;
  bool hold = false;

  StepObserver observer() {
    return [this](size_t index) {
      if (stepMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
      std::unique_lock<std::mutex> guard(lock_);
      ++steps_;
      if (hold) released_.wait(guard, [&] { return index < released; });
    };
  }

  // Lets the first `files` files of the list go on.
  void release(size_t files) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      released = files;
    }
    released_.notify_all();
  }

  int steps() {
    std::lock_guard<std::mutex> guard(lock_);
    return steps_;
  }

 private:
  std::mutex lock_;
  std::condition_variable released_;
  size_t released = 0;
  int steps_ = 0;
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
    photo = dir.write("photos/holiday.jpg", support::makeJpegBytes(64, 48));
  }

  // The photos of a run, as the window's list hands them over, converted
  // into out/.
  void inputs(int count) {
    frontEnd.inputList.clear();
    for (int i = 0; i < count; ++i) {
      frontEnd.inputList.push_back(
          {dir.write("in/" + std::to_string(10 + i) + ".jpg", support::makeJpegBytes(64, 48)),
           "", ""});
    }
    frontEnd.job.outputFolder = dir.file("out/");
    fs::create_directories(frontEnd.job.outputFolder);
    frontEnd.job.outputFormat = "psd";
    frontEnd.job.autoBpp = 1;
  }

  size_t outputs() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.file("out"))) ++count;
    return count;
  }

  StepWatch watch;
  std::string photo;
};

TEST_F(ProgressDialogTest, AFailedCheckWarnsAndOpensNoDialog) {
  window->inputField()->setText("   ");
  startConversion(*window, watch.observer());
  const support::AnsweringDialogs::Box warning{
      desktop::BoxIcon::Warning, "Warning",
      "No input file(s) found. Please, add valid file(s) and try again!"};
  EXPECT_EQ(dialogs.boxes, std::vector<support::AnsweringDialogs::Box>{warning});
  EXPECT_EQ(window->statusText().toStdString(), "Conversion stopped");
  EXPECT_EQ(watch.steps(), 0);

  dialogs.boxes.clear();
  window->addInputPaths({photo});
  frontEnd.settings.Watermark.doWatermark = WatermarkType::Image;
  frontEnd.settings.Watermark.image = "";
  startConversion(*window, watch.observer());
  ASSERT_EQ(dialogs.messages().size(), 1u);
  EXPECT_EQ(dialogs.messages()[0].text, "Selected watermark image is invalid/empty!");
  EXPECT_EQ(window->statusText().toStdString(), "Preparing...");
  EXPECT_EQ(watch.steps(), 0);
}

// A photo converts; a text file named like one fails, and the end lists it
// with its reason below the counts, in a dialog grown downwards to hold the
// list, where it stood; a photo whose data ends early converts with a
// warning, listed as such.
TEST_F(ProgressDialogTest, ASingleFileRunReportsItsEndAndOkClosesTheDialog) {
  const std::string text = dir.write("photos/x.jpg", "a text file, not a photo");
  const std::string whole = support::makeJpegBytes(160, 120);
  const std::string cut = dir.write("photos/cut.jpg", whole.substr(0, whole.size() * 4 / 5));
  struct Case {
    std::string input;
    const char* title;
    const char* fileLine;
    std::string failures;
    const char* status;
  };
  for (const Case& c :
       {Case{photo, "Conversion complete (1/1)", "Files converted: 1 of 1", "",
             "Conversion complete"},
        Case{text, "Conversion finished with errors (1/1)", "Files converted: 0 of 1",
             "Failed: " + text + ": not a JPEG", "Conversion finished with errors"},
        Case{cut, "Conversion complete (1/1)", "Files converted: 1 of 1, 1 with a warning",
             "Warning: " + cut + ": the data ends early; the rest of the picture is grey",
             "Conversion complete"}}) {
    SCOPED_TRACE(c.fileLine);
    window->newJob();
    window->addInputPaths({c.input});
    std::string title, fileLine, failures;
    bool timeLineHidden = false, listShown = false, folderButtonShown = false;
    int barTop = 0, barValue = 0, barMaximum = 0;
    QSize size;
    QPoint topLeft, topLeftAtEnd;
    bool closedByOk = false;
    whenDialogOpens([&](ProgressDialog& dialog) {
      topLeft = dialog.pos();
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
      topLeftAtEnd = dialog.pos();
      title = titleOf(dialog);
      fileLine = textOf(dialog.fileLine());
      timeLineHidden = dialog.timeLine()->isHidden();
      barTop = dialog.bar()->y();
      barValue = dialog.bar()->value();
      barMaximum = dialog.bar()->maximum();
      size = dialog.size();
      listShown = dialog.outcomeList()->isVisible();
      failures = dialog.outcomeList()->toPlainText().toStdString();
      folderButtonShown = dialog.openFolderButton()->isVisible();
      QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
      closedByOk = !dialog.isVisible();
    });
    startConversion(*window, watch.observer());
    // The run ends long before the first poll: the title still names the file.
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(fileLine, c.fileLine);
    EXPECT_TRUE(timeLineHidden);
    EXPECT_EQ(barTop, 50);
    EXPECT_EQ(barMaximum, desktop::kBarRange);
    EXPECT_EQ(barValue, barMaximum);
    EXPECT_TRUE(folderButtonShown);
    EXPECT_EQ(listShown, !c.failures.empty());
    if (!c.failures.empty()) {
      EXPECT_EQ(failures, c.failures);
    }
    if (c.failures.empty()) {
      EXPECT_EQ(size, QSize(300, 130));
    } else {
      EXPECT_EQ(size.width(), 300);
      EXPECT_GT(size.height(), 130);
    }
    EXPECT_EQ(topLeftAtEnd, topLeft) << "the dialog moved at the end";
    EXPECT_TRUE(closedByOk);
    EXPECT_EQ(window->statusText().toStdString(), c.status);
    EXPECT_EQ(frontEnd.progress.convertedCount, c.input == text ? 0 : 1);
    EXPECT_EQ(frontEnd.job.outputFolder, dir.file("photos/"));
    EXPECT_EQ(window->outputFolderList()->currentText().toStdString(), dir.file("photos/"));
    EXPECT_TRUE(dialogs.messages().empty());
  }
  EXPECT_TRUE(fs::is_regular_file(dir.file("photos/holiday.psd")));
  EXPECT_TRUE(fs::is_regular_file(dir.file("photos/cut.psd")));
  EXPECT_FALSE(fs::exists(dir.file("photos/x.psd")));
}

TEST_F(ProgressDialogTest, TheOpenFolderButtonOpensTheOutputFolder) {
  inputs(2);
  whenDialogOpens([&](ProgressDialog& dialog) {
    EXPECT_FALSE(dialog.openFolderButton()->isVisible()) << "offered before the end";
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
    QTest::mouseClick(dialog.openFolderButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "the button closed the dialog";
    dialog.close();
  });
  RunProgressDialog(*window, nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{dir.file("out/")});
}

// Files found below a folder keep their subfolders below the output folder;
// a name the run already wrote is not written again, and the end says so
// in the console's words.
TEST_F(ProgressDialogTest, TheRunKeepsSubfoldersAndListsANameMadeTwice) {
  inputs(0);
  frontEnd.settings.Advanced.keepSubfolders = 1;
  const std::string base = dir.file("tree/");
  const std::string jpeg = support::makeJpegBytes(40, 30);
  frontEnd.inputList = {{dir.write("tree/a/b/deep.jpg", jpeg), base, "a/b/"},
                        {dir.write("tree/same.jpg", jpeg), base, ""},
                        {dir.write("tree/same.jpeg", jpeg), base, ""}};
  std::string failures;
  whenDialogOpens([&](ProgressDialog& dialog) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
    failures = dialog.outcomeList()->toPlainText().toStdString();
    dialog.close();
  });
  RunProgressDialog(*window, nullptr);
  EXPECT_TRUE(fs::is_regular_file(dir.file("out/a/b/deep.psd")));
  EXPECT_TRUE(fs::is_regular_file(dir.file("out/same.psd")));
  EXPECT_EQ(failures, "Failed: " + dir.file("tree/same.jpeg") + ": a name made twice (" +
                          dir.file("out/same.psd") + " was written for " +
                          dir.file("tree/same.jpg") + ")");
  EXPECT_EQ(frontEnd.progress.convertedCount, 2);
}

// The title counts, and the file line names, the file the run names next;
// the bar moves while a file is held within its steps.
TEST_F(ProgressDialogTest, TitleTimeAndBarFollowTheFilesAndOkWaitsForTheEnd) {
  inputs(6);
  watch.hold = true;
  std::vector<std::string> titles, fileLines, timeLines;
  std::vector<int> bars;
  bool okWhileRunning = true;
  bool openAfterOk = false;
  std::string endTitle, endFile, endTime;
  int endBar = 0, endMaximum = 0;
  whenDialogOpens([&](ProgressDialog& dialog) {
    EXPECT_FALSE(dialog.timeLine()->isHidden());
    EXPECT_EQ(dialog.bar()->y(), 60);
    for (size_t file = 1; file <= 6; ++file) {
      const std::string expected = "Converting (" + std::to_string(file) + "/6)";
      EXPECT_TRUE(QTest::qWaitFor([&] { return titleOf(dialog) == expected; }, 5000))
          << expected;
      // The file is held at a step boundary: the bar has moved into it.
      const int before = bars.empty() ? 0 : bars.back();
      EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.bar()->value() > before; }, 5000));
      titles.push_back(titleOf(dialog));
      fileLines.push_back(textOf(dialog.fileLine()));
      timeLines.push_back(textOf(dialog.timeLine()));
      bars.push_back(dialog.bar()->value());
      okWhileRunning = okWhileRunning && dialog.okButton()->isEnabled();
      QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
      openAfterOk = dialog.isVisible();
      watch.release(file);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
    endTitle = titleOf(dialog);
    endFile = textOf(dialog.fileLine());
    endTime = textOf(dialog.timeLine());
    endBar = dialog.bar()->value();
    endMaximum = dialog.bar()->maximum();
    dialog.close();
  });
  RunProgressDialog(*window, nullptr, watch.observer());
  ASSERT_EQ(bars.size(), 6u);
  for (size_t k = 1; k < bars.size(); ++k) EXPECT_GT(bars[k], bars[k - 1]);
  EXPECT_EQ(fileLines[0], frontEnd.inputList[0].path);
  EXPECT_EQ(fileLines[5], frontEnd.inputList[5].path);
  EXPECT_FALSE(okWhileRunning);
  EXPECT_TRUE(openAfterOk) << "OK closed the dialog while the run went on";
  // Once a file is through there is an estimate.
  EXPECT_NE(timeLines[1], "Time Remaining: Unknown");
  EXPECT_EQ(endTitle, "Conversion complete (6/6)");
  EXPECT_EQ(endFile, "Files converted: 6 of 6");
  EXPECT_EQ(endTime, "Time Remaining: 00:00:00");
  EXPECT_EQ(endBar, endMaximum);
  EXPECT_EQ(outputs(), 6u);
  EXPECT_TRUE(dialogs.questions().empty()) << "closing after the end asks nothing";
}

TEST_F(ProgressDialogTest, TheBreakQuestionHoldsTheRunAndYesStopsItAtOnce) {
  struct Case {
    bool yes;
    const char* title;
    const char* fileLine;
    const char* status;
  };
  for (const Case c : {Case{false, "Conversion complete (3/3)", "Files converted: 3 of 3",
                            "Conversion complete"},
                       Case{true, "Conversion stopped (1/3)", "Conversion stopped",
                            "Conversion stopped"}}) {
    SCOPED_TRACE(c.title);
    StepWatch slow;
    slow.stepMs = 10;
    inputs(3);
    fs::remove_all(dir.file("out"));
    fs::create_directories(dir.file("out"));
    dialogs.boxes.clear();
    dialogs.yes = c.yes;
    int stepsWhenAsked = 0, stepsWhenAnswered = 0;
    dialogs.whileAsked = [&] {
      stepsWhenAsked = slow.steps();
      QTest::qWait(200);  // the box is open; the event loop runs on
      stepsWhenAnswered = slow.steps();
    };
    std::string titleAtAnswer, title, fileLine;
    bool okAtAnswer = false;
    whenDialogOpens([&](ProgressDialog& dialog) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return titleOf(dialog) == "Converting (1/3)"; }, 5000));
      dialog.close();  // the close box
      EXPECT_TRUE(dialog.isVisible()) << "the question closed the dialog";
      titleAtAnswer = titleOf(dialog);
      okAtAnswer = dialog.okButton()->isEnabled();
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
      title = titleOf(dialog);
      fileLine = textOf(dialog.fileLine());
      dialog.close();
    });
    RunProgressDialog(*window, nullptr, slow.observer());
    waitForRunThreads();
    // A warning, with No preset: Enter leaves the run going.
    const support::AnsweringDialogs::Box question{desktop::BoxIcon::Warning, "Warning",
                                                  "Do you want to break the conversion?", true,
                                                  desktop::Preset::No};
    EXPECT_EQ(dialogs.boxes, std::vector<support::AnsweringDialogs::Box>{question});
    // A step under way on each thread when the question opened may end; no
    // other one does.
    EXPECT_LE(stepsWhenAnswered - stepsWhenAsked,
              static_cast<int>(engine::AvailableProcessors()) + 1)
        << "the run went on during the question";
    if (c.yes) {
      // Said at once, and OK offered, before the run's threads have ended.
      EXPECT_EQ(titleAtAnswer, "Conversion stopped (1/3)");
      EXPECT_TRUE(okAtAnswer);
    }
    EXPECT_EQ(title, c.title);
    EXPECT_EQ(fileLine, c.fileLine);
    EXPECT_EQ(window->statusText().toStdString(), c.status);
    // What stopped was never named: every PSD there is a converted file.
    EXPECT_EQ(outputs(), static_cast<size_t>(frontEnd.progress.convertedCount));
    if (!c.yes) {
      EXPECT_EQ(frontEnd.progress.convertedCount, 3);
    }
  }
}

// Convert straight from the input field: what was typed is what runs, its
// folder is the default output folder, and nothing the window does while the
// run goes on (the field losing its focus to the dialog, a drop, New, another
// Convert) reaches the files the run works on.
TEST_F(ProgressDialogTest, ATypedPathRunsAsTypedAndTheRunKeepsItsOwnFiles) {
  const std::string first = dir.write("first/one.jpg", support::makeJpegBytes(32, 24));
  const std::string other = dir.write("elsewhere/other.jpg", support::makeJpegBytes(32, 24));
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
    StepWatch held;
    held.hold = true;
    window->inputField()->setFocus();
    window->inputField()->selectAll();
    QTest::keyClicks(window->inputField(), QString::fromStdString(photo));  // no Return

    std::vector<engine::BatchFile> filesDuringRun;
    std::string folderDuringRun;
    whenDialogOpens([&](ProgressDialog& dialog) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return held.steps() > 0; }, 5000));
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
      held.release(2);
      ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
      dialog.close();
    });
    startConversion(*window, held.observer());
    ASSERT_TRUE(dialogs.messages().empty()) << dialogs.messages()[0].text;
    // The typed path joins the list, after a file added before.
    const size_t runFiles = c.firstAddedBefore ? 2 : 1;
    ASSERT_EQ(filesDuringRun.size(), runFiles);
    EXPECT_EQ(filesDuringRun.back().path, photo);
    EXPECT_EQ(folderDuringRun, c.outputFolder);
    EXPECT_EQ(window->outputFolderList()->currentText().toStdString(), c.outputFolder);
    EXPECT_EQ(frontEnd.progress.convertedCount, static_cast<int>(runFiles));
    // The typed photo was converted, and nothing that came during the run.
    EXPECT_TRUE(fs::is_regular_file(c.outputFolder + "holiday.psd"));
    EXPECT_FALSE(fs::exists(dir.file("elsewhere/other.psd")));
    EXPECT_FALSE(fs::exists(c.outputFolder + "other.psd"));
    fs::remove(c.outputFolder + "holiday.psd");
    // Once the run has ended the path that came during it is added.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->adding(); }, 30000));
    EXPECT_EQ(frontEnd.inputList.back().path, other);
  }
}

// After a Yes the dialog is done with the run at once, while a step of it
// still goes on: OK, the close box and Escape close it without asking again,
// the status says the run stopped, and the window is free again. The step
// ends in the background and nothing is written.
TEST_F(ProgressDialogTest, AfterAYesTheDialogClosesAtOnceWhileTheStepEndsInTheBackground) {
  struct Case {
    const char* name;
    std::function<void(ProgressDialog&)> close;
  };
  const Case cases[] = {
      {"OK", [](ProgressDialog& d) { QTest::mouseClick(d.okButton(), Qt::LeftButton); }},
      {"Escape", [](ProgressDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"the close box", [](ProgressDialog& d) { d.close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inputs(3);
    fs::remove_all(dir.file("out"));
    fs::create_directories(dir.file("out"));
    dialogs.boxes.clear();
    StepWatch held;
    held.hold = true;
    bool okAtOnce = false, closed = false;
    std::string status;
    whenDialogOpens([&](ProgressDialog& dialog) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return held.steps() > 0; }, 5000));
      dialogs.yes = true;
      dialog.close();  // the close box: the question, Yes
      okAtOnce = dialog.okButton()->isEnabled();
      status = window->statusText().toStdString();
      c.close(dialog);
      closed = !dialog.isVisible();
    });
    RunProgressDialog(*window, nullptr, held.observer());
    EXPECT_TRUE(okAtOnce);
    EXPECT_TRUE(closed);
    EXPECT_EQ(status, "Conversion stopped");
    EXPECT_EQ(dialogs.questions().size(), 1u) << "asked again after the Yes";
    // The step is still held, and the window is the user's again.
    EXPECT_TRUE(desktop::ConversionThreadsRunning());
    EXPECT_FALSE(window->converting());
    EXPECT_EQ(window->statusText().toStdString(), "Conversion stopped");
    held.release(3);
    EXPECT_TRUE(QTest::qWaitFor([] { return !desktop::ConversionThreadsRunning(); }, 10000));
    EXPECT_EQ(outputs(), 0u);
    EXPECT_EQ(frontEnd.progress.convertedCount, 0);
  }
}

// A run started while a stopped one still ends a step waits for it; the
// numbering goes on from what the stopped run converted.
TEST_F(ProgressDialogTest, ARunStartedWhileAStoppedOneEndsWaitsForIt) {
  frontEnd.settings.Advanced.filenameMask = "%n%.%ext%";
  inputs(3);
  StepWatch first;
  first.hold = true;
  // The first file is named, the second held in a step, then the stop.
  whenDialogOpens([&](ProgressDialog& dialog) {
    first.release(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return titleOf(dialog) == "Converting (2/3)"; }, 5000));
    dialogs.yes = true;
    dialog.close();
    dialog.close();
  });
  RunProgressDialog(*window, nullptr, first.observer());
  EXPECT_EQ(frontEnd.progress.convertedCount, 1);
  ASSERT_TRUE(desktop::ConversionThreadsRunning());

  StepWatch second;
  int stepsBeforeTheFirstEnded = -1;
  std::string title;
  whenDialogOpens([&](ProgressDialog& dialog) {
    QTest::qWait(200);
    stepsBeforeTheFirstEnded = second.steps();
    first.release(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 10000));
    title = titleOf(dialog);
    dialog.close();
  });
  RunProgressDialog(*window, nullptr, second.observer());
  EXPECT_EQ(stepsBeforeTheFirstEnded, 0);
  EXPECT_EQ(title, "Conversion complete (3/3)");
  // 1 from the first run, 2 to 4 from the second: no name made twice.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.file("out"))) {
    names.insert(entry.path().filename());
  }
  EXPECT_EQ(names,
            (std::set<std::string>{"00001.psd", "00002.psd", "00003.psd", "00004.psd"}));
}

// A dialog that grows near the bottom of the screen moves up to stay on it.
TEST_F(ProgressDialogTest, TheGrownDialogStaysOnTheScreen) {
  inputs(0);
  frontEnd.inputList = {{dir.write("in/x.jpg", "not a photo"), "", ""}};
  const QRect screen = window->screen()->availableGeometry();
  window->move(window->x(), screen.bottom() - window->frameGeometry().height() / 2 - 80);
  QRect atEnd;
  whenDialogOpens([&](ProgressDialog& dialog) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
    atEnd = dialog.frameGeometry();
    dialog.close();
  });
  RunProgressDialog(*window, nullptr);
  EXPECT_GT(atEnd.height(), 130);
  EXPECT_LE(atEnd.bottom(), screen.bottom());
}

// Convert on a list whose PSDs partly exist: the preference replaces or
// skips them unasked; asked, the user replaces them, skips their photos (the
// older PSDs stay byte for byte, and the end lists and counts the skipped
// photos as the console does) or cancels (no run at all).
TEST_F(ProgressDialogTest, ExistingPsdsAreReplacedSkippedOrTheRunCancelledAsAnswered) {
  const std::string jpeg = support::makeJpegBytes(40, 30);
  const std::vector<std::string> photos = {dir.write("again/a.jpg", jpeg),
                                           dir.write("again/b.jpg", jpeg),
                                           dir.write("again/c.jpg", jpeg)};
  const std::string a = dir.file("again/a.psd"), b = dir.file("again/b.psd");
  const std::string c = dir.file("again/c.psd");
  constexpr size_t kEscape = 9;
  struct Case {
    const char* name;
    ExistingPsd preference;
    size_t answer;  // kEscape: Escape
    bool asked;
    bool runs;
    const char* fileLine;
    std::string listed;
    bool kept;  // the older PSDs stay
  };
  const std::string skippedList = "Skipped: " + photos[0] + ": the PSD exists\nSkipped: " +
                                  photos[1] + ": the PSD exists";
  const Case cases[] = {
      {"asked, replace", ExistingPsd::Ask, 0, true, true, "Files converted: 3 of 3", "", false},
      {"asked, skip", ExistingPsd::Ask, 1, true, true,
       "Files converted: 1 of 3, 2 skipped: the PSD exists", skippedList, true},
      {"asked, cancel", ExistingPsd::Ask, 2, true, false, "", "", true},
      {"asked, escape", ExistingPsd::Ask, kEscape, true, false, "", "", true},
      {"replace unasked", ExistingPsd::Replace, 1, false, true, "Files converted: 3 of 3", "",
       false},
      {"skip unasked", ExistingPsd::Skip, 0, false, true,
       "Files converted: 1 of 3, 2 skipped: the PSD exists", skippedList, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fs::remove(c);
    for (const std::string& older : {a, b}) dir.write(older.substr(dir.path().size()), "older");
    window->newJob();
    window->addInputPaths(photos);
    frontEnd.settings.Advanced.whenPsdExists = k.preference;
    dialogs.boxes.clear();
    dialogs.choice = k.answer == kEscape ? std::nullopt : std::optional<size_t>(k.answer);
    std::string title, fileLine, listed;
    if (k.runs) {
      whenDialogOpens([&](ProgressDialog& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
        title = titleOf(dialog);
        fileLine = textOf(dialog.fileLine());
        listed = dialog.outcomeList()->toPlainText().toStdString();
        dialog.close();
      });
    }
    startConversion(*window, watch.observer());
    ASSERT_EQ(dialogs.questions().size(), k.asked ? 1u : 0u);
    if (k.asked) {
      EXPECT_EQ(dialogs.questions()[0].text,
                "2 PSD files this conversion would write exist already, the first of them:\r\n" +
                    a + "\r\n\r\nDo you want to replace them, or skip their photos?");
    }
    if (k.runs) {
      EXPECT_EQ(title, "Conversion complete (3/3)");
      EXPECT_EQ(fileLine, k.fileLine);
      EXPECT_EQ(listed, k.listed);
      EXPECT_EQ(window->statusText().toStdString(), "Conversion complete");
      EXPECT_TRUE(fs::is_regular_file(c));
    } else {
      EXPECT_EQ(window->statusText().toStdString(), "Ready");
      EXPECT_FALSE(fs::exists(c));
    }
    for (const std::string& older : {a, b}) {
      EXPECT_EQ(support::readFile(older) == "older", k.kept) << older;
    }
    EXPECT_FALSE(window->converting());
  }
}

// What ends a run outside any one file ends it as a stop does, and the end
// says so first.
TEST_F(ProgressDialogTest, AFaultThatEndsTheRunIsToldAtItsEnd) {
  inputs(1);
  std::string title, listed;
  whenDialogOpens([&](ProgressDialog& dialog) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
    title = titleOf(dialog);
    listed = dialog.outcomeList()->toPlainText().toStdString();
    dialog.close();
  });
  // Thrown past the file's own guard, as only the run's own work throws.
  RunProgressDialog(*window, nullptr, [](size_t) { throw 42; });
  EXPECT_EQ(title, "Conversion stopped (1/1)");
  EXPECT_EQ(listed, "Stopped: the conversion ended early: unknown error");
  EXPECT_EQ(window->statusText().toStdString(), "Conversion stopped");
  EXPECT_EQ(outputs(), 0u);
}

// A screen reader names the bar and the list.
TEST_F(ProgressDialogTest, TheBarAndTheListHaveNames) {
  inputs(1);
  std::string bar, list;
  Qt::WindowFlags flags;
  whenDialogOpens([&](ProgressDialog& dialog) {
    bar = dialog.bar()->accessibleName().toStdString();
    list = dialog.outcomeList()->accessibleName().toStdString();
    flags = dialog.windowFlags();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.okButton()->isEnabled(); }, 5000));
    dialog.close();
  });
  RunProgressDialog(*window, nullptr);
  EXPECT_EQ(bar, "Conversion progress");
  EXPECT_EQ(list, "Files failed, warned or skipped");
  // A title and a close box: nothing to minimise the modal dialog away.
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

}  // namespace
}  // namespace kelvaro::gui
