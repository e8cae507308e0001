// The "-U" page offscreen.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "gui/open_document.h"
#include "support/qt_test_application.h"
#include "gui/uninstall_page.h"

namespace kelvaro::gui {
namespace {

// Runs the page once ticked and once unticked, each with a fresh page and opener so nothing
// carries over between runs; the box starts ticked, and clicking Next hides the page either way
// but hands the uninstall address to the opener only in the ticked run.
TEST(UninstallPage, NextOpensTheUninstallCentreOnlyWhenTicked) {
  support::testApplication();
  text::StringTable strings = text::BuildStringTable();
  for (const bool ticked : {true, false}) {
    std::vector<std::string> opened;
    // The scoped opener catches whatever the page would hand to the system's open action, for as
    // long as it is alive.
    ScopedDocumentOpener opener([&](const std::string& target) { opened.push_back(target); });
    UninstallPage page(strings);
    page.show();
    EXPECT_EQ(page.windowTitle(), "Uninstall");
    EXPECT_EQ(page.size(), QSize(300, 100));
    EXPECT_EQ(page.visitBox()->text(), "&Full Uninstall - Visit Uninstall Center");
    EXPECT_TRUE(page.visitBox()->isChecked());
    EXPECT_EQ(page.visitBox()->geometry(), QRect(30, 20, 250, 20));
    EXPECT_EQ(page.nextButton()->text(), "&Next");
    EXPECT_EQ(page.nextButton()->geometry(), QRect(200, 60, 80, 25));
    page.visitBox()->setChecked(ticked);
    QTest::mouseClick(page.nextButton(), Qt::LeftButton);
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(opened, ticked ? std::vector<std::string>{"https://www.vistrane.example/kelvaro/uninstall.html"}
                             : std::vector<std::string>{});
  }
}

TEST(UninstallPage, ClosingItOpensNothing) {
  support::testApplication();
  text::StringTable strings = text::BuildStringTable();
  std::vector<std::string> opened;
  ScopedDocumentOpener opener([&](const std::string& target) { opened.push_back(target); });
  UninstallPage page(strings);
  page.show();
  // Closing the window is not Next, so nothing is opened even though the box is ticked by default.
  page.close();
  EXPECT_TRUE(opened.empty());
}

TEST(UninstallPage, ReturnPressesNextAndEscapeCloses) {
  support::testApplication();
  text::StringTable strings = text::BuildStringTable();
  struct Case { Qt::Key key; size_t opened; };
  // Return and Enter act as Next even while focus is on the box, so with the default tick one
  // address is opened; Escape closes the page and opens nothing.
  for (const Case c : {Case{Qt::Key_Return, 1}, Case{Qt::Key_Enter, 1}, Case{Qt::Key_Escape, 0}}) {
    std::vector<std::string> opened;
    ScopedDocumentOpener opener([&](const std::string& target) { opened.push_back(target); });
    UninstallPage page(strings);
    page.show();
    page.activateWindow();
    // The test waits for activation so that the keys reach an active window, as a user's keys
    // would.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&page));
    page.visitBox()->setFocus();
    QTest::keyClick(page.visitBox(), c.key);
    EXPECT_FALSE(page.isVisible()) << c.key;
    EXPECT_EQ(opened.size(), c.opened) << c.key;
  }
}

}  // namespace
}  // namespace kelvaro::gui
