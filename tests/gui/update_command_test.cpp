// The update check in the main window: its boxes, the busy signs while the
// server is asked, the start-up question, and the whole path to a server on
// this machine.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>

#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QStatusBar>

#include "desktop/update_check.h"
#include "gui/main_window.h"
#include "gui/update_command.h"
#include "platform/clock.h"
#include "support/http_server.h"
#include "window_fixture.h"

namespace kelvaro::gui {
namespace {

using Box = support::AnsweringDialogs::Box;
using desktop::BoxIcon;
using desktop::Preset;
// Seconds in a day, used for the dates that the start-up cases store.
constexpr int64_t kDay = 86400;

class UpdateCommandTest : public WindowTest {
 protected:
  // The tag names the test's own temporary folder.
  UpdateCommandTest() : WindowTest("update") {}

  // The check runs on a thread of its own; its box follows on the window's.
  void waitForCheck() {
    // Polls while letting events run until UpdateCheckRunning turns false, and fails after 15
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!UpdateCheckRunning(*window), 15000);
  }
};

// One window serves every case, so each case clears the dialog and opener records and sets the
// answer that a yes/no box will get before it starts the check.
TEST_F(UpdateCommandTest, OneBoxForEachReply) {
  struct Case {
    std::string reply;
    bool yes;
    Box box;
    std::vector<std::string> opened;
  };
  const std::string newText =
      "A new version of Vistrane JPG to PSD is available! Are you ready to download it right now?";
  // Only the new-version box carries the extra flag and the yes preset; a reply of "2.9" reads as
  // 2 and so counts as no update, while "<ht" is a connection problem.
  const Box newVersion{BoxIcon::Question, "New Update", newText, true, Preset::Yes};
  const Box noUpdate{BoxIcon::Information, "No Update",
                     "There is no update of Vistrane JPG to PSD yet. You're using the most "
                     "recent version."};
  const Box connection{BoxIcon::Error, "Error", "Internet connection problems!"};
  const Case cases[] = {
      {"291", true, newVersion, {"https://www.vistrane.example/kelvaro/"}},
      {"291", false, newVersion, {}},
      {"290", false, noUpdate, {}},
      {"2.9", false, noUpdate, {}},
      {"", false, connection, {}},
      {"<ht", false, connection, {}},
  };
  MainWindow& w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    opened.clear();
    dialogs.boxes.clear();
    dialogs.yes = c.yes;
    std::string askedAddress, askedAgent;
    // The fetch runs off the window's thread; its captures stay valid because waitForCheck returns
    // only after the check ends.
    CheckForUpdatesWith(w, [&](const std::string& address, const std::string& agent) {
      askedAddress = address;
      askedAgent = agent;
      return c.reply;
    });
    waitForCheck();
    EXPECT_EQ(askedAgent, "Vistrane JPG to PSD 2.9");
    EXPECT_EQ(dialogs.boxes, std::vector<Box>{c.box});
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(UpdateCommandTest, TheWindowStaysResponsiveAndShowsThatACheckRuns) {
  // The server takes its time: meanwhile the window answers the keyboard,
  // its status bar says that a check runs, and asking again starts nothing.
  MainWindow& w = open();
  ASSERT_EQ(w.statusText(), "Ready");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> fetches = 0;
  // The fetch blocks on its own copy of the shared future until the test releases it, and it
  // counts its calls so that a second check would show up.
  const auto slowFetch = [&fetches, released](const std::string&, const std::string&) {
    ++fetches;
    released.wait();
    return std::string("290");
  };
  CheckForUpdatesWith(w, slowFetch);
  // Gives the worker time to start and the window time to put up its busy signs.
  QTest::qWait(100);
  EXPECT_TRUE(UpdateCheckRunning(w));
  EXPECT_EQ(w.statusText(), "Check for Updates...");
  auto* busy = w.statusBar()->findChild<QProgressBar*>();
  ASSERT_NE(busy, nullptr);
  EXPECT_TRUE(busy->isVisible());
  w.inputField()->setFocus();
  QTest::keyClicks(w.inputField(), "typed while waiting");
  EXPECT_EQ(w.inputField()->text(), "typed while waiting");
  // A second request while a check runs must start no fetch and show no box.
  w.runCommand(desktop::CommandId::CheckForUpdates);
  EXPECT_TRUE(dialogs.boxes.empty());
  // The release has to come before the wait, or waitForCheck would time out with the fetch still
  // blocked.
  release.set_value();
  waitForCheck();
  EXPECT_EQ(fetches.load(), 1);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].title, "No Update");
  EXPECT_EQ(w.statusText(), "Ready");
  // Once the check is done, the progress bar is removed from the status bar, not just hidden.
  EXPECT_EQ(w.statusBar()->findChild<QProgressBar*>(), nullptr);
}

TEST_F(UpdateCommandTest, TheBoxWaitsForAnOpenModalWindow) {
  // A reply that comes while the preferences are open is shown after them.
  MainWindow& w = open();
  // A modal child stands for the preferences; the reply arrives at once, yet no box may appear
  // while the child is open.
  QDialog modal(&w);
  modal.setModal(true);
  modal.show();
  CheckForUpdatesWith(w, [](const std::string&, const std::string&) { return std::string("290"); });
  QTest::qWait(300);
  EXPECT_TRUE(dialogs.boxes.empty());
  modal.close();
  waitForCheck();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(UpdateCommandTest, AsksTheServerNamedByTheEnvironment) {
  support::HttpTestServer server({{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n300\n"}});
  // The variable is set before the command and removed only after the check ends, so the worker
  // can read it; the body 300 is above 290, and the yes answer opens the download page.
  setenv(desktop::kUpdateAddressVariable, server.address().c_str(), 1);
  MainWindow& w = open();
  dialogs.yes = true;
  w.runCommand(desktop::CommandId::CheckForUpdates);
  waitForCheck();
  unsetenv(desktop::kUpdateAddressVariable);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].title, "New Update");
  EXPECT_EQ(opened, std::vector<std::string>{"https://www.vistrane.example/kelvaro/"});
  // The whole request must match byte for byte, header order included.
  EXPECT_EQ(server.request(),
            "GET /files/kelvaro.dat HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: */*\r\n"
            "User-Agent: Vistrane JPG to PSD 2.9\r\nConnection: close\r\n\r\n");
}

TEST_F(UpdateCommandTest, TheStartUpCheckAsksWhenDueAndMovesTheDate) {
  const int64_t now = 1'700'000'000;
  struct Case {
    int32_t range;
    int64_t last;
    bool asked;
    bool yes;
    int64_t dateAfter;
  };
  // Code 1 is due only past 7 days; a date exactly 7 days back asks nothing and keeps its value,
  // and code 5 never asks.
  const Case cases[] = {
      {1, now - 7 * kDay - 1, true, true, now},
      {1, now - 7 * kDay - 1, true, false, now},
      {1, now - 7 * kDay, false, false, now - 7 * kDay},
      {5, 0, false, false, 0},
  };
  const Box question{BoxIcon::Question, "Check for Updates", "Do you want to check for updates?",
                     true, Preset::Yes};
  MainWindow& w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.range << " " << c.asked << " " << c.yes);
    frontEnd.settings.General.updateRange = c.range;
    frontEnd.settings.General.updateDate = static_cast<LocalDate>(c.last);
    dialogs.boxes.clear();
    dialogs.yes = c.yes;
    bool fetched = false;
    RunAutomaticUpdateCheckWith(w, now, [&](const std::string&, const std::string&) {
      fetched = true;
      return std::string("290");
    });
    waitForCheck();
    EXPECT_EQ(fetched, c.yes);
    EXPECT_EQ(frontEnd.settings.General.updateDate, c.dateAfter);
    // The question, then the verdict's box when the check ran.
    ASSERT_EQ(dialogs.boxes.size(), static_cast<size_t>(c.asked) + c.yes);
    if (c.asked) {
      EXPECT_EQ(dialogs.boxes[0], question);
    }
    if (c.yes) {
      EXPECT_EQ(dialogs.boxes[1].title, "No Update");
    }
  }
}

// The window runs the check by itself once its event loop turns.
TEST_F(UpdateCommandTest, TheShownWindowAsksByItself) {
  // Code 0 means a one-day interval, so a date two days back is due.
  frontEnd.settings.General.updateRange = 0;
  frontEnd.settings.General.updateDate = static_cast<LocalDate>(platform::LocalNow() - 2 * kDay);
  open(true);
  // The question must come without any command once the window's event loop runs; up to 5 seconds
  // are allowed.
  QTRY_COMPARE_WITH_TIMEOUT(dialogs.boxes.size(), size_t{1}, 5000);
  EXPECT_EQ(dialogs.boxes[0].title, "Check for Updates");
  // The date has moved to about the present; the 60 seconds leave room for a slow run.
  EXPECT_GE(frontEnd.settings.General.updateDate, platform::LocalNow() - 60);
}

TEST_F(UpdateCommandTest, NeverMeansNoQuestionAtStartUp) {
  frontEnd.settings.General.updateRange = 5;
  frontEnd.settings.General.updateDate = 0;
  open(true);
  // Gives the event loop time to run any start-up check before the test confirms that none
  // happened.
  QTest::qWait(200);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_EQ(frontEnd.settings.General.updateDate, 0);
}

}  // namespace
}  // namespace kelvaro::gui
