#pragma once
// The main window that window tests open: over a front end of the test's own
// (the program's identity, its folder in a temporary one, the window
// defaults), with its dialogs answered by the test and whatever it hands to
// the system's open action written down.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>

#include "desktop/conversion_run.h"
#include "desktop/front_end.h"
#include "gui/main_window.h"
#include "gui/open_document.h"
#include "settings/settings.h"
#include "support/answering_dialogs.h"
#include "support/qt_test_application.h"
#include "support/temp_dir.h"

namespace kelvaro::gui {

inline desktop::ProgramInfo TestProgram(const std::string& folder) {
  return desktop::ProgramInfo{"Vistrane JPG to PSD", "Vistrane JPG to PSD 2.9", "2.9", "kelvaro",
                              290, folder};
}

inline void PrepareTestFrontEnd(desktop::FrontEnd& frontEnd, const std::string& folder) {
  desktop::PrepareFrontEnd(frontEnd, TestProgram(folder));
  ApplyDefaults(frontEnd.settings, false);
}

class WindowTest : public ::testing::Test {
 protected:
  explicit WindowTest(std::string_view folderTag = "window") : dir(folderTag) {
    support::testApplication();
    PrepareTestFrontEnd(frontEnd, dir.path());
  }

  // Builds and shows the main window, a new one each time, and waits until it
  // is active so that keys reach it. The automatic update check runs when
  // asked for.
  MainWindow& open(bool withUpdateCheck = false) {
    window = std::make_unique<MainWindow>(frontEnd, &dialogs);
    window->finishMainWindowStartup(withUpdateCheck);
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QCoreApplication::processEvents();
    return *window;
  }

  // A run a test stopped may still end a step on its own thread, which may
  // call back into the test's records: it ends before they go.
  static void waitForRunThreads() {
    EXPECT_TRUE(QTest::qWaitFor([] { return !desktop::ConversionThreadsRunning(); }, 60000))
        << "a conversion thread still runs";
  }
  void TearDown() override { waitForRunThreads(); }

  support::TempDir dir;
  desktop::FrontEnd frontEnd;
  support::AnsweringDialogs dialogs;
  std::unique_ptr<MainWindow> window;
  std::vector<std::string> opened;
  ScopedDocumentOpener opener{[this](const std::string& target) { opened.push_back(target); }};
};

}  // namespace kelvaro::gui
