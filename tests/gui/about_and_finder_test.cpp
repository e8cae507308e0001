// The About and Find a File Converter windows offscreen: their texts, keys,
// links and what they hand to the system's open action.
#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "gui/about_window.h"
#include "gui/find_converter_window.h"
#include "gui/main_window.h"
#include "modal_answers.h"
#include "window_fixture.h"

namespace kelvaro::gui {
namespace {

class AuxiliaryWindowsTest : public WindowTest {
 protected:
  AuxiliaryWindowsTest() : WindowTest("aux") {}

  // Key clicks go to the active window, so this waits until the dialog really has activation. An
  // ASSERT that fails here only returns from this helper, and the calling test goes on after it.
  template <typename Dialog>
  void showAndFocus(Dialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }
};

// Pixels close to colour: the links are drawn in the palette's link colour.
int pixelsLike(QWidget* widget, const QColor& colour) {
  // grab() draws the widget offscreen, so this works without a visible screen. Every pixel of the
  // result is checked, text and background alike.
  const QImage image = widget->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Each channel must lie strictly within 40 of the target. For pure blue (0,0,255), a pixel
      // (30,10,220) counts, since 30, 10 and 35 are all under 40, but (40,0,255) does not.
      if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
          std::abs(c.blue() - colour.blue()) < 40) {
        ++count;
      }
    }
  }
  return count;
}

// Pixels near pure blue. The tests use this to check the default link colour and, with a dark
// palette, that this colour is absent.
int bluePixels(QWidget* widget) { return pixelsLike(widget, QColor(0, 0, 255)); }

TEST_F(AuxiliaryWindowsTest, AboutShowsTheProgramAndItsAddresses) {
  desktop::Picture banner;
  banner.width = 360;
  banner.height = 40;
  // Every pixel is the opaque ARGB value 0xFF804020, so any point read back, such as (5,5), gives
  // red 0x80, green 0x40 and blue 0x20.
  banner.argb.assign(360 * 40, 0xFF804020u);
  frontEnd.images.aboutBanner = banner;
  AboutWindow about(frontEnd, nullptr);
  EXPECT_EQ(about.windowTitle(), "About...");
  EXPECT_EQ(about.size(), QSize(360, 240));
  // Equal minimum and maximum sizes mean the window cannot be resized.
  EXPECT_EQ(about.minimumSize(), about.maximumSize());
  ASSERT_FALSE(about.banner()->pixmap().isNull());
  EXPECT_EQ(about.banner()->pixmap().size(), QSize(360, 40));
  EXPECT_EQ(about.banner()->pixmap().toImage().pixelColor(5, 5), QColor(0x80, 0x40, 0x20));

  QStringList lines;
  // Every QLabel's text is collected without regard to order, so the check below only asks that
  // each expected line is present somewhere.
  for (const QLabel* label : about.findChildren<QLabel*>()) lines << label->text();
  for (const char* expected : {"Vistrane JPG to PSD 2.9", "Web:", "E-mail:"}) {
    EXPECT_TRUE(lines.contains(expected)) << expected << " in " << lines.join(" | ").toStdString();
  }
  EXPECT_EQ(about.webLink()->geometry(), QRect(140, 100, 215, 20));
  EXPECT_EQ(about.emailLink()->geometry(), QRect(140, 120, 215, 20));
  EXPECT_EQ(about.okButton()->text(), "&OK");
  EXPECT_EQ(about.okButton()->geometry(), QRect(140, 200, 80, 25));
  showAndFocus(about);
  // The test asks for more than ten matching pixels rather than an exact count, so the font and
  // its antialiasing do not decide the outcome.
  EXPECT_GT(bluePixels(about.webLink()), 10);
  EXPECT_GT(bluePixels(about.emailLink()), 10);
}

TEST_F(AuxiliaryWindowsTest, AboutLinksTakeThePalettesLinkColour) {
  // A dark palette's light link colour, not pure blue on dark grey.
  AboutWindow about(frontEnd, nullptr);
  QPalette dark = about.palette();
  dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
  dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
  dark.setColor(QPalette::Link, QColor(0x29, 0xd0, 0xff));
  about.setPalette(dark);
  showAndFocus(about);
  EXPECT_GT(pixelsLike(about.webLink(), QColor(0x29, 0xd0, 0xff)), 10);
  // Zero near-blue pixels shows the link keeps no fixed blue of its own over the palette's colour.
  EXPECT_EQ(bluePixels(about.webLink()), 0);
  EXPECT_GT(pixelsLike(about.emailLink(), QColor(0x29, 0xd0, 0xff)), 10);
}

TEST_F(AuxiliaryWindowsTest, AboutLinksOpenAndTheWindowStays) {
  AboutWindow about(frontEnd, nullptr);
  showAndFocus(about);
  // (8,10) lies inside the 215 by 20 link geometry checked in the first test, near its left end.
  QTest::mouseClick(about.webLink(), Qt::LeftButton, {}, QPoint(8, 10));
  QTest::mouseClick(about.emailLink(), Qt::LeftButton, {}, QPoint(8, 10));
  // opened records each target handed to the open action, in order. The link and then the address
  // are each handed over once.
  EXPECT_EQ(opened, (std::vector<std::string>{"https://www.vistrane.example",
                                              "mailto:support@vistrane.example"}));
  EXPECT_TRUE(about.isVisible());
}

TEST_F(AuxiliaryWindowsTest, AboutClosesWithEnterEscapeAndOk) {
  // Each case names a way to dismiss the window and the action that performs it.
  struct Case {
    const char* name;
    std::function<void(AboutWindow&)> act;
  };
  const Case cases[] = {
      {"Return", [](AboutWindow& w) { QTest::keyClick(&w, Qt::Key_Return); }},
      {"Enter", [](AboutWindow& w) { QTest::keyClick(&w, Qt::Key_Enter); }},
      {"Escape", [](AboutWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
      {"OK", [](AboutWindow& w) { QTest::mouseClick(w.okButton(), Qt::LeftButton); }},
  };
  // Each case builds a new window because the one before it is closed. SCOPED_TRACE attaches the
  // case name to any failure inside the loop.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AboutWindow about(frontEnd, nullptr);
    showAndFocus(about);
    c.act(about);
    EXPECT_FALSE(about.isVisible());
    // Closing must not hand anything to the open action.
    EXPECT_TRUE(opened.empty());
  }
}

TEST_F(AuxiliaryWindowsTest, AboutCommandIsModalOverTheMainWindow) {
  MainWindow& w = open();
  support::ModalAnswers answers;
  bool mainWindowBlocked = false;
  QString title;
  // The handler receives the window that the command opens. The pending() count of 0 below shows
  // this handler was used.
  answers.then([&](QWidget* modal) {
    title = modal->windowTitle();
    // The modal window takes the activation asynchronously; on a loaded
    // machine that can come a little after it is shown.
    mainWindowBlocked = QTest::qWaitFor([&] { return !w.isActiveWindow(); }, 2000) &&
                        modal->parentWidget() == &w;
    QTest::keyClick(modal, Qt::Key_Escape);
  });
  w.runCommand(desktop::CommandId::About);
  EXPECT_EQ(title, "About...");
  EXPECT_TRUE(mainWindowBlocked);
  EXPECT_EQ(answers.pending(), 0u);
}

// The search address takes both fields lower-cased with punctuation and spaces dropped. A
// 15-letter first field keeps its first 12 letters: "abcdefghijklmno" becomes "abcdefghijkl".
TEST_F(AuxiliaryWindowsTest, FinderOpensTheSearchForTheSanitisedPair) {
  struct Case {
    const char* from;
    const char* to;
    std::string opened;
  };
  const Case cases[] = {
      {"CDR", "Jpg", "https://www.vistrane.example/find/cdr-jpg/"},
      {"j.p.g", "x-y z", "https://www.vistrane.example/find/jpg-xyz/"},
      {"abcdefghijklmno", "PSD", "https://www.vistrane.example/find/abcdefghijkl-psd/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // opened accumulates across the loop, so it is cleared before each case.
    opened.clear();
    FindConverterWindow finder(frontEnd, dialogs, nullptr);
    EXPECT_EQ(finder.windowTitle(), "Find a File Converter");
    EXPECT_EQ(finder.size(), QSize(370, 60));
    EXPECT_EQ(finder.searchButton()->text(), "&Search");
    showAndFocus(finder);
    // Focus starts in the first field, so the typed text lands there without a click.
    EXPECT_EQ(finder.focusWidget(), finder.fromField());
    QTest::keyClicks(finder.fromField(), c.from);
    // Tab moves to the second field, which the next line types into.
    QTest::keyClick(finder.fromField(), Qt::Key_Tab);
    QTest::keyClicks(finder.toField(), c.to);
    // Return in the second field starts the search. The window then closes after one open.
    QTest::keyClick(finder.toField(), Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<std::string>{c.opened});
    EXPECT_FALSE(finder.isVisible());
  }
}

// "*.*" has no letters, and an empty field has none either. Each pair has at least one such field.
TEST_F(AuxiliaryWindowsTest, FinderWarnsAndStaysWhenAFieldHasNoLetters) {
  for (const auto& [from, to] : {std::pair{"*.*", "jpg"}, std::pair{"cdr", ""},
                                 std::pair{"", ""}}) {
    SCOPED_TRACE(from);
    FindConverterWindow finder(frontEnd, dialogs, nullptr);
    showAndFocus(finder);
    finder.fromField()->setText(from);
    finder.toField()->setText(to);
    // Earlier boxes are dropped so the comparison covers only this click's warning.
    dialogs.boxes.clear();
    QTest::mouseClick(finder.searchButton(), Qt::LeftButton);
    const support::AnsweringDialogs::Box warning{
        desktop::BoxIcon::Warning, "Warning", "Please, fill all required fields and try again!"};
    EXPECT_EQ(dialogs.boxes, std::vector<support::AnsweringDialogs::Box>{warning});
    EXPECT_TRUE(finder.isVisible());
    EXPECT_TRUE(opened.empty());
  }
}

TEST_F(AuxiliaryWindowsTest, FinderClosesWithEscapeWithoutSearching) {
  FindConverterWindow finder(frontEnd, dialogs, nullptr);
  showAndFocus(finder);
  finder.fromField()->setText("cdr");
  finder.toField()->setText("jpg");
  QTest::keyClick(finder.fromField(), Qt::Key_Escape);
  EXPECT_FALSE(finder.isVisible());
  EXPECT_TRUE(opened.empty());
}

TEST_F(AuxiliaryWindowsTest, HelpCommandsOpenTheirTargets) {
  // The manual is found in the program's folder, whatever the working folder.
  const std::string manual = dir.write("kelvaro.html", "<html></html>");
  MainWindow& w = open();
  w.runCommand(desktop::CommandId::UserManual);
  w.runCommand(desktop::CommandId::SendFeedback);
  w.runCommand(desktop::CommandId::VisitHomepage);
  EXPECT_EQ(opened, (std::vector<std::string>{
                        manual, "mailto:support@vistrane.example?subject=Vistrane JPG to PSD 2.9 Feedback",
                        "https://www.vistrane.example/kelvaro/"}));
}

}  // namespace
}  // namespace kelvaro::gui
