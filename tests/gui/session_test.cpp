// How the window opens on the screens there are and how its session ends
// when the user does not end it: stored places and sizes from anywhere, the
// termination signals, a conversion or a box open at the end, a settings
// file that cannot be saved.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <thread>

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "engine/batch_run.h"
#include "engine/jpeg_fixtures.h"
#include "gui/conversion_command.h"
#include "gui/main_window.h"
#include "gui/preferences_run.h"
#include "gui/progress_dialog.h"
#include "gui/session_end.h"
#include "gui/window_front_end.h"
#include "window_fixture.h"

namespace kelvaro::gui {
namespace {

class SessionTest : public WindowTest {
 protected:
  SessionTest() : WindowTest("session") {}

  // Opens the window and counts its closings.
  MainWindow& openCounted() {
    MainWindow& w = open();
    QObject::connect(&w, &MainWindow::closed, &w, [this] { ++closings; });
    return w;
  }

  int closings = 0;
};

TEST_F(SessionTest, AStoredPlaceAndSizeFromAnywhereOpensTheWindowOnTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    const char* name;
    int32_t x, y, width;
  };
  const Case cases[] = {
      {"X at the top of int", INT32_MAX, 100, 510},
      {"Y at the top of int", 100, INT32_MAX, 510},
      {"X and Y at the bottom of int", INT32_MIN, INT32_MIN, 510},
      {"Width at the top of int", 100, 100, INT32_MAX},
      {"a place on a screen that is gone", 3000, 2000, 510},
      {"a place at scale 1 on a screen twice as large", screen.width() + 200,
       screen.height() - 100, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frontEnd.settings.Window.x = c.x;
    frontEnd.settings.Window.y = c.y;
    frontEnd.settings.Window.width = c.width;
    MainWindow& w = open();
    const QRect frame = w.frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                        << frame.width() << "x" << frame.height();
    EXPECT_LE(w.width(), screen.width());
    // What the exit saves is that place.
    Settings saved = frontEnd.settings;
    desktop::PrepareSettingsForExit(saved, w.placement());
    EXPECT_LE(saved.Window.width, screen.width());
    EXPECT_TRUE(screen.contains(QPoint(saved.Window.x, saved.Window.y)));
  }
}

TEST_F(SessionTest, APlaceOnTheScreenStaysWhereItWas) {
  frontEnd.settings.Window.x = 30;
  frontEnd.settings.Window.y = 40;
  frontEnd.settings.Window.width = 600;
  MainWindow& w = open();
  EXPECT_EQ(w.pos(), QPoint(30, 40));
  EXPECT_EQ(w.width(), 600);
}

TEST_F(SessionTest, ATerminationSignalEndsTheSessionAsExitDoes) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(signal);
    struct sigaction current {};
    ASSERT_EQ(sigaction(signal, nullptr, &current), 0);
    if (current.sa_handler == SIG_IGN) continue;  // started ignored: stays ignored
    closings = 0;
    MainWindow& w = openCounted();
    int saves = 0;
    {
      SessionEnd ending(w, [&] { ++saves; }, [] {});
      std::raise(signal);
      EXPECT_TRUE(QTest::qWaitFor([&] { return closings == 1; }, 5000));
    }
    EXPECT_TRUE(w.endingSession());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(saves, 0);  // the exit saves, not the session manager's request
    // The signal's own way is back once the session is over.
    ASSERT_EQ(sigaction(signal, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
  }
}

// The same stop as a Yes to the break question: the files in progress are
// given up at their next step and nothing more is written.
TEST_F(SessionTest, AnEndedSessionStopsTheRunAtItsNextStepAndAsksNothing) {
  MainWindow& w = openCounted();
  frontEnd.inputList.clear();
  for (int i = 0; i < 3; ++i) {
    frontEnd.inputList.push_back(
        {dir.write("in/" + std::to_string(10 + i) + ".jpg", support::makeJpegBytes(64, 48)), "",
         ""});
  }
  frontEnd.job.outputFolder = dir.file("out/");
  std::filesystem::create_directories(frontEnd.job.outputFolder);
  frontEnd.job.outputFormat = "psd";
  frontEnd.job.autoBpp = 1;
  std::atomic<int> steps{0};
  const StepObserver slow = [&](size_t) {
    ++steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  };
  auto* watch = new QTimer(&w);
  watch->setInterval(5);
  QObject::connect(watch, &QTimer::timeout, &w, [&] {
    if (qobject_cast<ProgressDialog*>(QApplication::activeModalWidget()) && steps > 0) {
      watch->stop();
      w.endSession();
    }
  });
  watch->start();
  RunProgressDialog(w, nullptr, slow);
  // The dialog went at once; the step in progress ends on its own.
  waitForRunThreads();
  EXPECT_LE(steps, 2 * static_cast<int>(engine::AvailableProcessors()))
      << "the run went on after the session ended";
  EXPECT_EQ(frontEnd.progress.convertedCount, 0);
  EXPECT_TRUE(std::filesystem::is_empty(frontEnd.job.outputFolder));
  EXPECT_TRUE(dialogs.boxes.empty()) << "something was asked";
  EXPECT_EQ(w.statusText().toStdString(), "Conversion stopped");
  EXPECT_TRUE(QTest::qWaitFor([&] { return closings == 1; }, 5000));
}

TEST_F(SessionTest, AnEndedSessionCancelsTheBoxesThatAreOpen) {
  MainWindow& w = openCounted();
  QTimer::singleShot(50, &w, [&] { w.endSession(); });
  QMessageBox box(QMessageBox::Question, "Question", "Open until the session ends",
                  QMessageBox::Yes | QMessageBox::No, &w);
  box.exec();  // returns when the session ends
  EXPECT_TRUE(QTest::qWaitFor([&] { return closings == 1; }, 5000));
}

TEST_F(SessionTest, ASaveThatFailsIsToldOnceWithItsReason) {
  MainWindow& w = openCounted();
  // A folder that does not exist: the file cannot be made there.
  frontEnd.config.file = dir.file("gone/config.ini");
  EXPECT_FALSE(SaveWindowSettings(w, SettingsMoment::AsTheyAre, true));
  ApplyStoredPreferences(w, prefs::ThemeChange::None, 0);
  EXPECT_FALSE(SaveWindowSettings(w, SettingsMoment::Exit, true));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  const auto& box = dialogs.boxes.front();
  EXPECT_EQ(box.icon, desktop::BoxIcon::Warning);
  EXPECT_EQ(box.title, "Warning");
  EXPECT_NE(box.text.find(dir.file("gone/config.ini")), std::string::npos) << box.text;
  EXPECT_NE(box.text.find("No such file or directory"), std::string::npos) << box.text;
  EXPECT_EQ(w.statusText().toStdString(), box.text);

  // Where it can be saved, it is, and nothing is said.
  frontEnd.config.file = dir.file("config.ini");
  EXPECT_TRUE(SaveWindowSettings(w, SettingsMoment::Exit, true));
  EXPECT_TRUE(std::filesystem::exists(frontEnd.config.file));
  EXPECT_EQ(dialogs.boxes.size(), 1u);
}

}  // namespace
}  // namespace kelvaro::gui
