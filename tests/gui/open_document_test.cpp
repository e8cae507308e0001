// Files and addresses handed to xdg-open: what nothing opened is told, with
// the target, wherever xdg-open is missing or fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include <QtTest/QTest>

#include "desktop/vendor_addresses.h"
#include "gui/main_window.h"
#include "gui/open_document.h"
#include "support/answering_dialogs.h"
#include "support/qt_test_application.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace kelvaro::gui {
namespace {

// PATH holds only a folder of the test's own for as long as it lives, with
// an xdg-open of the given script body in it, or none.
class ScopedOpener {
 public:
  // Saves PATH, with an empty string when it is unset, then rebuilds the bin folder from scratch.
  // It writes the body under a sh shebang when one is given, then leaves that folder as the only
  // entry in PATH.
  ScopedOpener(const support::TempDir& dir, const std::optional<std::string>& body)
      : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const std::string folder = dir.file("bin/");
    // Every case shares one TempDir, so without this removal the no-xdg-open case would still find
    // the previous case's script.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    if (body) {
      const std::string path = dir.write("bin/xdg-open", "#!/bin/sh\n" + *body + "\n");
      // owner_all grants read, write and execute to the owner; without execute the shell could not
      // run the script.
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    setenv("PATH", folder.c_str(), 1);
  }
  // Puts the saved PATH back; a PATH that was unset before comes back set to an empty string.
  ~ScopedOpener() { setenv("PATH", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

// One call of the failure report: the target it named and the reason given.
struct Told {
  std::string target;
  OpenFailure why;
};

TEST(OpenDocument, WhatNothingOpenedIsToldWithItsTarget) {
  support::testApplication();
  support::TempDir dir("opener");
  const std::string handed = dir.file("handed");
  struct Case {
    const char* what;
    std::optional<std::string> opener;  // the script, or no xdg-open at all
    std::optional<OpenFailure> told;
  };
  // Exit codes 3 and 4 and death by signal all expect NothingOpened. The last script writes its
  // quoted first argument to the handed file and expects no report.
  const Case cases[] = {
      {"no xdg-open", std::nullopt, OpenFailure::NoOpener},
      {"no program for it", "exit 3", OpenFailure::NothingOpened},
      {"the program failed", "exit 4", OpenFailure::NothingOpened},
      {"killed", "kill -9 $$", OpenFailure::NothingOpened},
      {"opened", "echo \"$1\" > '" + handed + "'", std::nullopt},
  };
  // The space and trailing slash check that the target reaches the opener whole, as a single
  // argument.
  const std::string target = "/photos/out folder/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Told> told;
    // Both guards end with each iteration: the opener restores PATH first, then the report goes.
    ScopedOpenFailureReport report(
        [&](const std::string& t, OpenFailure why) { told.push_back({t, why}); });
    ScopedOpener opener(dir, c.opener);
    OpenDocument(target);
    if (c.told) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !told.empty(); }, 20'000));
      EXPECT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].target, target);
      EXPECT_EQ(told[0].why, *c.told);
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(handed); }, 20'000));
      // Gives a late report 300 ms to arrive, so that the emptiness check below means something.
      QTest::qWait(300);  // its outcome came too
      EXPECT_TRUE(told.empty());
      // echo appends a newline, hence target plus "\n".
      EXPECT_EQ(support::readFile(handed), target + "\n");
    }
  }
}

TEST(OpenDocument, TheMainWindowTellsTheDocumentsNothingOpened) {
  support::testApplication();
  support::TempDir dir("opener");
  desktop::FrontEnd frontEnd;
  PrepareTestFrontEnd(frontEnd, dir.path());
  support::AnsweringDialogs dialogs;
  MainWindow window(frontEnd, &dialogs);
  // No xdg-open exists for this whole test, so each command below fails to open its target.
  ScopedOpener opener(dir, std::nullopt);
  struct Case {
    desktop::CommandId command;
    std::string target;
  };
  const Case cases[] = {
      {desktop::CommandId::UserManual, dir.path() + "kelvaro.html"},
      {desktop::CommandId::SendFeedback, desktop::FeedbackAddress(frontEnd.program.title)},
      {desktop::CommandId::VisitHomepage, desktop::VendorAddress("/kelvaro/")},
  };
  for (const Case& c : cases) {
    dialogs.boxes.clear();
    window.runCommand(c.command);
    ASSERT_EQ(dialogs.boxes.size(), 1u) << c.target;
    EXPECT_EQ(dialogs.boxes[0].icon, desktop::BoxIcon::Warning);
    EXPECT_EQ(dialogs.boxes[0].title, "Warning");
    // The target must sit on a line of its own, between CRLF pairs.
    EXPECT_NE(dialogs.boxes[0].text.find("\r\n" + c.target + "\r\n"), std::string::npos)
        << dialogs.boxes[0].text;
    EXPECT_NE(dialogs.boxes[0].text.find("xdg-open"), std::string::npos);
  }
}

}  // namespace
}  // namespace kelvaro::gui
