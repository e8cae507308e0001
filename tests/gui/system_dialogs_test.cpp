// The toolkit's own boxes behind the window's dialogs, shown for real and
// answered by the test: their icons, texts, buttons, the button Enter
// presses, the answer, and the window each opens over.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <QtTest/QTest>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

#include "gui/window_dialogs.h"
#include "modal_answers.h"
#include "support/qt_test_application.h"
#include "text/string_table.h"

namespace kelvaro::gui {
namespace {

using desktop::BoxIcon;
using desktop::Preset;

// Fixture whose single owner widget is the parent the dialogs are built over, so each test can
// compare a box's parent with &owner.
class SystemDialogsTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so this reference is bound before owner is
  // constructed; Qt needs the application object to exist before any QWidget.
  QApplication& application = support::testApplication();  // before any widget
  QWidget owner;
  // Built over owner; the tests expect every box to open over it unless a modal window is open.
  SystemDialogs dialogs{&owner};
};

// Each case maps the program's icon to Qt's: Error is shown as Critical, the others keep their
// names.
TEST_F(SystemDialogsTest, AMessageHasItsIconAndOkAndShowsLineFeeds) {
  struct Case {
    BoxIcon icon;
    QMessageBox::Icon shown;
  };
  const Case cases[] = {{BoxIcon::Information, QMessageBox::Information},
                        {BoxIcon::Warning, QMessageBox::Warning},
                        {BoxIcon::Error, QMessageBox::Critical}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // A fresh ModalAnswers for each case, so boxes holds only the box this case opened.
    support::ModalAnswers answers;
    answers.answerBox(QMessageBox::Ok);
    // The CRLF pairs in the text come out as plain line feeds: "The folder:\r\n/x/\r\n\r\nTry
    // again!" is expected as "The folder:\n/x/\n\nTry again!".
    dialogs.showMessage(c.icon, "Title", "The folder:\r\n/x/\r\n\r\nTry again!");
    ASSERT_EQ(answers.boxes.size(), 1u);
    const support::SeenBox& box = answers.boxes[0];
    EXPECT_EQ(box.icon, c.shown);
    EXPECT_EQ(box.title, "Title");
    EXPECT_EQ(box.text, "The folder:\n/x/\n\nTry again!");
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    EXPECT_EQ(box.preset, QMessageBox::Ok);
    EXPECT_EQ(box.parent, &owner);
    EXPECT_TRUE(answers.unexpected().empty());
  }
}

TEST_F(SystemDialogsTest, ABoxIsCentredOnTheWindowItOpensOver) {
  owner.setGeometry(200, 150, 600, 260);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  QPoint boxCentre;
  support::ModalAnswers answers;
  // Runs once the box is open; the 50 ms wait lets the box be placed before its frame is read, and
  // done(Yes) ends the modal loop so askYesNo returns.
  answers.then([&](QWidget* modal) {
    QTest::qWait(50);
    boxCentre = modal->frameGeometry().center();
    static_cast<QMessageBox*>(modal)->done(QMessageBox::Yes);
  });
  dialogs.askYesNo(BoxIcon::Question, Preset::Yes, "Check for Updates",
                   "Do you want to check for updates?");
  const QPoint ownerCentre = owner.frameGeometry().center();
  // Two pixels of slack either way allow for rounding when a centre is halved.
  EXPECT_LE(std::abs(boxCentre.x() - ownerCentre.x()), 2);
  EXPECT_LE(std::abs(boxCentre.y() - ownerCentre.y()), 2);
}

TEST_F(SystemDialogsTest, TheFontChooserOpensOnTheListedFontOrItsStandIn) {
  // Arial is drawn as its installed stand-in (Liberation Sans where fonts-
  // liberation is installed): the chooser opens on that, says so, shows a
  // sample, and OK unchanged keeps "Arial". A font picked there comes back
  // as picked.
  text::StringTable strings = text::BuildStringTable();
  SystemDialogs withTexts(&owner, &strings);
  // The family Qt actually resolves for "Arial" on this machine, which is what the chooser is
  // expected to open on.
  const QString standIn = QFontInfo(QFont(QStringLiteral("Arial"))).family();
  // Two passes: accept unchanged, then pick DejaVu Serif at 20 before accepting.
  for (const bool pickAnother : {false, true}) {
    SCOPED_TRACE(pickAnother);
    QString opened;
    QString note;
    QString sample;
    bool sampleRoom = false;
    support::ModalAnswers answers;
    answers.then([&](QWidget* modal) {
      auto* chooser = qobject_cast<QFontDialog*>(modal);
      ASSERT_NE(chooser, nullptr);
      opened = chooser->currentFont().family();
      if (auto* label = chooser->findChild<QLabel*>(QStringLiteral("closestFontNote"))) {
        note = label->text();
      }
      // The sample line shows letters in the font opened on, with room for
      // them (without the effects beside it, it once had none).
      QTest::qWait(20);
      for (QLineEdit* field : chooser->findChildren<QLineEdit*>()) {
        if (field->text().startsWith(QStringLiteral("AaBb")) &&
            field->font().family() == chooser->currentFont().family()) {
          sample += field->text();
          // Only the last matching field's height decides sampleRoom; the field must be at least
          // one line of its own font tall.
          sampleRoom = field->height() >= QFontMetrics(field->font()).height();
        }
      }
      if (pickAnother) chooser->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 20));
      chooser->accept();
    });
    const auto chosen = withTexts.chooseFont("Arial", 14);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(opened, standIn);
    EXPECT_FALSE(sample.isEmpty());
    EXPECT_TRUE(sampleRoom);
    // Compared case-insensitively: where Arial itself is installed, no note is required.
    if (standIn.compare(QStringLiteral("Arial"), Qt::CaseInsensitive) != 0) {
      EXPECT_EQ(note.toStdString(), "Arial is not installed: its closest match, " +
                                        standIn.toStdString() + ", is shown.");
    }
    if (pickAnother) {
      EXPECT_EQ(chosen->name, "DejaVu Serif");
      EXPECT_EQ(chosen->size, 20);
    } else {
      EXPECT_EQ(chosen->name, "Arial");
      EXPECT_EQ(chosen->size, 14);
    }
  }
}

TEST_F(SystemDialogsTest, AQuestionHasYesAndNoItsPresetAndGivesTheAnswer) {
  struct Case {
    BoxIcon icon;
    Preset preset;
    QMessageBox::StandardButton answer;
    QMessageBox::Icon shownIcon;
    QMessageBox::StandardButton shownPreset;
    bool yes;
  };
  // Preset None shows no default button; yes is true only in the cases answered with Yes, whatever
  // the preset.
  const Case cases[] = {
      {BoxIcon::Question, Preset::Yes, QMessageBox::Yes, QMessageBox::Question,
       QMessageBox::Yes, true},
      {BoxIcon::Question, Preset::Yes, QMessageBox::No, QMessageBox::Question, QMessageBox::Yes,
       false},
      {BoxIcon::Warning, Preset::No, QMessageBox::Yes, QMessageBox::Warning, QMessageBox::No,
       true},
      {BoxIcon::Question, Preset::None, QMessageBox::No, QMessageBox::Question,
       QMessageBox::NoButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shownIcon << " " << c.answer);
    support::ModalAnswers answers;
    answers.answerBox(c.answer);
    EXPECT_EQ(dialogs.askYesNo(c.icon, c.preset, "Question", "Go on?"), c.yes);
    ASSERT_EQ(answers.boxes.size(), 1u);
    const support::SeenBox& box = answers.boxes[0];
    EXPECT_EQ(box.icon, c.shownIcon);
    EXPECT_EQ(box.title, "Question");
    EXPECT_EQ(box.text, "Go on?");
    // The buttons are Yes and No in every case; only the default one changes with the preset.
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.preset, c.shownPreset);
    EXPECT_EQ(box.parent, &owner);
  }
}

// A box of buttons of its own: each caption with its mnemonic, Enter on the
// preset one, Escape, the close box and a session's end on the last.
TEST_F(SystemDialogsTest, AChoiceHasItsButtonsInOrderAndGivesThePressedOnesIndex) {
  using Press = std::function<void(QMessageBox*)>;
  // Matches captions with their ampersand mnemonic, and clicks every button whose caption matches.
  const auto click = [](const char* caption) -> Press {
    return [caption](QMessageBox* box) {
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == caption) button->click();
      }
    };
  };
  struct Case {
    const char* name;
    Press press;
    size_t answer;
  };
  // Enter presses the preset, index 1 (&Skip); Escape, the close box and reject all give index 2,
  // the last button.
  const Case cases[] = {
      {"the first clicked", click("&Replace"), 0},
      {"the last clicked", click("&Cancel"), 2},
      {"Enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 1},
      {"Escape", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 2},
      {"the close box", [](QMessageBox* box) { box->close(); }, 2},
      {"the session ends", [](QMessageBox* box) { box->reject(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::ModalAnswers answers;
    std::vector<std::string> shown;
    std::string preset, text, title;
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    answers.then([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      // A modal that is not a message box is closed so the call under test cannot wait forever on
      // it.
      if (!box) {
        modal->close();
        return;
      }
      for (QAbstractButton* button : box->buttons()) shown.push_back(button->text().toStdString());
      // Sorted so the comparison below does not depend on the order buttons() returns them in.
      std::sort(shown.begin(), shown.end());
      if (box->defaultButton()) preset = box->defaultButton()->text().toStdString();
      text = box->text().toStdString();
      title = box->windowTitle().toStdString();
      parent = box->parentWidget();
      icon = box->icon();
      c.press(box);
    });
    EXPECT_EQ(dialogs.askChoice(BoxIcon::Question, "PSD Files Exist", "2 exist:\r\n/out/a.psd",
                                {"&Replace", "&Skip", "&Cancel"}, 1),
              c.answer);
    // Every answer queued for this case was used.
    EXPECT_EQ(answers.pending(), 0u);
    EXPECT_EQ(shown, (std::vector<std::string>{"&Cancel", "&Replace", "&Skip"}));
    EXPECT_EQ(preset, "&Skip");
    EXPECT_EQ(text, "2 exist:\n/out/a.psd");
    EXPECT_EQ(title, "PSD Files Exist");
    EXPECT_EQ(icon, QMessageBox::Question);
    EXPECT_EQ(parent, &owner);
  }
}

// A box asked while a modal window is open (the progress dialog, the
// preferences window) opens over that window; otherwise over the owner.
TEST_F(SystemDialogsTest, ABoxOpensOverTheInnermostModalWindow) {
  // Shown modal first, so it is the active modal widget when the box is asked.
  QDialog modal(&owner);
  modal.setModal(true);
  modal.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &modal);
  support::ModalAnswers answers;
  // Answers are queued in order: No for the question asked over the modal dialog, then Ok for the
  // message.
  answers.answerBox(QMessageBox::No);
  dialogs.askYesNo(BoxIcon::Warning, Preset::No, "Warning", "Break?");
  // With the modal dialog hidden, the next box must fall back to the owner as its parent.
  modal.hide();
  answers.answerBox(QMessageBox::Ok);
  dialogs.showMessage(BoxIcon::Warning, "Warning", "Nothing to convert.");
  ASSERT_EQ(answers.boxes.size(), 2u);
  EXPECT_EQ(answers.boxes[0].parent, &modal);
  EXPECT_EQ(answers.boxes[1].parent, &owner);
}

}  // namespace
}  // namespace kelvaro::gui
