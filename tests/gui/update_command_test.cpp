// The update check in the main window: its boxes, the busy signs while the
// server is asked, the start-up question, and the whole path to a server on
// this machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <QtGui/QCursor>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include "desktop/update_check.h"
#include "gui/main_window.h"
#include "gui/open_document.h"
#include "gui/update_command.h"
#include "modal_answers.h"
#include "platform/clock.h"
#include "support/http_server.h"
#include "support/qt_test_application.h"
#include "support/temp_dir.h"
#include "test_front_end.h"

namespace kelvaro::gui {
namespace {

using support::SeenBox;
constexpr int64_t kDay = 86400;

class UpdateCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::testApplication();
    PrepareTestFrontEnd(frontEnd, dir.path());
  }

  MainWindow& open(bool withUpdateCheck = false) {
    window = std::make_unique<MainWindow>(frontEnd, dialogs);
    window->finishMainWindowStartup(withUpdateCheck);
    return *window;
  }

  support::TempDir dir{"update"};
  desktop::FrontEnd frontEnd;
  SystemDialogs dialogs;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> opened;
  ScopedDocumentOpener opener{[this](const std::string& target) { opened.push_back(target); }};
};

TEST_F(UpdateCommandTest, OneBoxForEachReply) {
  struct Case {
    std::string reply;
    QMessageBox::StandardButton answer;
    SeenBox box;
    std::vector<std::string> opened;
  };
  const std::string newText =
      "A new version of Vistrane JPG to PSD is available! Are you ready to download it right now?";
  const Case cases[] = {
      {"291", QMessageBox::Yes, {QMessageBox::Question, "New Update", newText},
       {"https://www.vistrane.example/kelvaro/"}},
      {"291", QMessageBox::No, {QMessageBox::Question, "New Update", newText}, {}},
      {"290", QMessageBox::Ok,
       {QMessageBox::Information, "No Update",
        "There is no update of Vistrane JPG to PSD yet. You're using the most recent version."},
       {}},
      {"2.9", QMessageBox::Ok, {QMessageBox::Information, "No Update", ""}, {}},
      {"", QMessageBox::Ok, {QMessageBox::Critical, "Error", "Internet connection problems!"}, {}},
      {"<ht", QMessageBox::Ok, {QMessageBox::Critical, "Error", "Internet connection problems!"},
       {}},
  };
  MainWindow& w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    opened.clear();
    support::ModalAnswers answers;
    answers.answerBox(c.answer);
    std::string askedAddress, askedAgent;
    checkForUpdates(w, [&](const std::string& address, const std::string& agent) {
      askedAddress = address;
      askedAgent = agent;
      return c.reply;
    });
    EXPECT_EQ(askedAgent, "Vistrane JPG to PSD 2.9");
    ASSERT_EQ(answers.boxes.size(), 1u);
    EXPECT_EQ(answers.boxes[0].icon, c.box.icon);
    EXPECT_EQ(answers.boxes[0].title, c.box.title);
    if (!c.box.text.empty()) {
      EXPECT_EQ(answers.boxes[0].text, c.box.text);
    }
    EXPECT_TRUE(answers.unexpected().empty());
    EXPECT_EQ(opened, c.opened);
  }
}

TEST_F(UpdateCommandTest, TheWindowShowsThatItWaits) {
  MainWindow& w = open();
  ASSERT_EQ(w.statusText(), "Ready");
  support::ModalAnswers answers;
  answers.answerBox(QMessageBox::Ok);
  QString statusDuringFetch;
  Qt::CursorShape cursorDuringFetch = Qt::ArrowCursor;
  checkForUpdates(w, [&](const std::string&, const std::string&) {
    statusDuringFetch = w.statusText();
    if (const QCursor* cursor = QApplication::overrideCursor()) cursorDuringFetch = cursor->shape();
    return std::string("290");
  });
  EXPECT_EQ(statusDuringFetch, "Check for Updates...");
  EXPECT_EQ(cursorDuringFetch, Qt::WaitCursor);
  EXPECT_EQ(w.statusText(), "Ready");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCommandTest, AsksTheServerNamedByTheEnvironment) {
  support::HttpTestServer server({{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n300\n"}});
  setenv(desktop::kUpdateAddressVariable, server.address().c_str(), 1);
  MainWindow& w = open();
  support::ModalAnswers answers;
  answers.answerBox(QMessageBox::Yes);
  w.runCommand(desktop::CommandId::CheckForUpdates);
  unsetenv(desktop::kUpdateAddressVariable);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].title, "New Update");
  EXPECT_EQ(opened, std::vector<std::string>{"https://www.vistrane.example/kelvaro/"});
  EXPECT_EQ(server.request(),
            "GET /files/kelvaro.dat HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: */*\r\n"
            "User-Agent: Vistrane JPG to PSD 2.9\r\nConnection: close\r\n\r\n");
}

TEST_F(UpdateCommandTest, TheStartUpCheckAsksWhenDueAndMovesTheDate) {
  const int64_t now = 1'700'000'000;
  struct Case {
    int32_t range;
    int64_t last;
    QMessageBox::StandardButton answer;  // NoButton: no question expected
    bool fetched;
    int64_t dateAfter;
  };
  const Case cases[] = {
      {1, now - 7 * kDay - 1, QMessageBox::Yes, true, now},
      {1, now - 7 * kDay - 1, QMessageBox::No, false, now},
      {1, now - 7 * kDay, QMessageBox::NoButton, false, now - 7 * kDay},
      {5, 0, QMessageBox::NoButton, false, 0},
  };
  MainWindow& w = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.range << " " << c.answer);
    frontEnd.settings.General.updateRange = c.range;
    frontEnd.settings.General.updateDate = static_cast<LocalDate>(c.last);
    support::ModalAnswers answers;
    if (c.answer != QMessageBox::NoButton) answers.answerBox(c.answer);
    if (c.fetched) answers.answerBox(QMessageBox::Ok);  // the verdict
    bool fetched = false;
    runAutomaticUpdateCheck(w, now, [&](const std::string&, const std::string&) {
      fetched = true;
      return std::string("290");
    });
    EXPECT_EQ(fetched, c.fetched);
    EXPECT_EQ(frontEnd.settings.General.updateDate, c.dateAfter);
    EXPECT_EQ(answers.pending(), 0u);
    EXPECT_TRUE(answers.unexpected().empty());
    if (c.answer != QMessageBox::NoButton) {
      ASSERT_FALSE(answers.boxes.empty());
      EXPECT_EQ(answers.boxes[0].icon, QMessageBox::Question);
      EXPECT_EQ(answers.boxes[0].title, "Check for Updates");
      EXPECT_EQ(answers.boxes[0].text, "Do you want to check for updates?");
    }
  }
}

// The window runs the check by itself once its event loop turns.
TEST_F(UpdateCommandTest, TheShownWindowAsksByItself) {
  frontEnd.settings.General.updateRange = 0;
  frontEnd.settings.General.updateDate = static_cast<LocalDate>(platform::LocalNow() - 2 * kDay);
  support::ModalAnswers answers;
  answers.answerBox(QMessageBox::No);
  open(true);
  QTRY_COMPARE_WITH_TIMEOUT(answers.pending(), 0u, 5000);
  ASSERT_EQ(answers.boxes.size(), 1u);
  EXPECT_EQ(answers.boxes[0].title, "Check for Updates");
  EXPECT_GE(frontEnd.settings.General.updateDate, platform::LocalNow() - 60);
}

TEST_F(UpdateCommandTest, NeverMeansNoQuestionAtStartUp) {
  frontEnd.settings.General.updateRange = 5;
  frontEnd.settings.General.updateDate = 0;
  support::ModalAnswers answers;
  open(true);
  QTest::qWait(200);
  EXPECT_TRUE(answers.unexpected().empty());
  EXPECT_EQ(frontEnd.settings.General.updateDate, 0);
}

}  // namespace
}  // namespace kelvaro::gui
