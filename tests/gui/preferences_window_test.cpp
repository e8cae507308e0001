// The preferences window's widgets, offscreen: each page with its rows in
// English, the widgets driving the model, OK, Defaults, Cancel, and the main
// window brought up to date afterwards. Every page is also written as a
// picture into the build folder for a reviewer to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QTreeWidget>

#include "desktop/mnemonics.h"
#include "gui/command_handlers.h"
#include "gui/main_window.h"
#include "gui/preferences_run.h"
#include "gui/preferences_window.h"
#include "prefs/pages.h"
#include "settings/config.h"
#include "support/answering_dialogs.h"
#include "support/qt_test_application.h"
#include "text/ini.h"
#include "window_fixture.h"

namespace kelvaro::gui {
namespace {

void ensureApplication() { support::testApplication(); }

// A window over its own settings, text table and model.
struct Window {
  // Each window gets its own settings, and OK writes into this member, which the tests then read.
  // The optionals let the model and window be built only after the settings and the string table
  // are filled. Because members are destroyed in reverse order, the window goes before the model
  // it shows, and the model before the settings.
  explicit Window(Settings opened = defaults(), int startPage = 0) : settings(std::move(opened)) {
    ensureApplication();
    strings = text::BuildStringTable();
    // These are the same two theme pairs the main-window fixture below hands its front end, so
    // both kinds of test see one Theme list.
    const prefs::ThemeNames themes = {{"handdrawn", "Hand-drawn"}, {"tango", "Tango"}};
    model.emplace(settings, prefs::PreferencesSources{strings, themes, {"jpg"}, {"psd"}},
                  startPage);
    window.emplace(*model, strings, QIcon(), dialogs, std::nullopt);
    window->show();
    window->activateWindow();
    // The keyboard tests below (typed text, Tab, Alt with a mnemonic letter) reach a widget only
    // when this window is the active one.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&*window));
  }
  static Settings defaults() {
    Settings s;
    ApplyDefaults(s, false);
    return s;
  }
  // A key the model does not know gives a negative index. The expectation names that key in the
  // failure, before the index is used.
  int row(std::string_view section, std::string_view key) const {
    const int index = model->find(section, key);
    EXPECT_GE(index, 0) << key;
    return index;
  }
  const RowWidgets& widgets(std::string_view section, std::string_view key) const {
    return window->widgets(row(section, key));
  }
  void showPage(int page) {
    QTreeWidget* tree = window->pageTree();
    // Pages are picked the way a user picks them: the tree's top-level items stand in page order,
    // so page n is item n.
    tree->setCurrentItem(tree->topLevelItem(page));
  }
  // The labels the user sees on the page shown, top to bottom.
  std::vector<std::string> visibleLabels() const {
    std::vector<std::string> labels;
    for (const prefs::Row& row : model->rows()) {
      const QLabel* label = window->widgets(model->find(row.section, row.key)).label;
      if (label->isVisible()) {
        // Labels carry '&' before their mnemonic letter, so "&Theme:" is compared as "Theme:".
        labels.push_back(label->text().remove(QLatin1Char('&')).toStdString());
      }
    }
    return labels;
  }

  Settings settings;
  text::StringTable strings;
  support::AnsweringDialogs dialogs;
  std::optional<prefs::PreferencesModel> model;
  std::optional<PreferencesWindow> window;
};

std::string screenshotFolder() {
  const std::string folder =
      std::filesystem::path(KELVARO_BINARY).parent_path().string() + "/screenshots/preferences/";
  std::filesystem::create_directories(folder);
  return folder;
}

TEST(PreferencesWindow, EachPageShowsItsRowsInEnglish) {
  // With the defaults, the frame and watermark rows that depend on a chosen type stay hidden (the
  // Solid Left area is shown hidden in the next test). A solid frame and a text watermark bring
  // those rows onto their pages.
  Settings s = Window::defaults();
  s.Frame.doFrame = FrameType::Solid;
  s.Watermark.doWatermark = WatermarkType::Text;
  Window w(s);
  // There is one expected list per page, indexed by page number, each in the order the rows stand
  // on screen.
  const std::vector<std::vector<std::string>> pages = {
      {"Language:", "Check for Updates:", "Save Window's Coords:"},
      {"Theme:", "Icon Size:"},
      {"Input Format:"},
      {"Output Format:", "Bits Per Pixel:"},
      {"Image Rotation:", "Rotation Type:", "Rotation Angle:", "Background Color:",
       "Image Resize:", "Image Width:", "Image Height:", "Keep Proportions:", "Resize Type:",
       "Resize Algorithm:", "Flip Horizontal:", "Flip Vertical:"},
      {"Image Brightness:", "Image Contrast:", "Gamma Correction:", "Invert Image:",
       "Greyscale Image:", "Image Threshold:", "Threshold Level:", "Image Dither:",
       "Dithering Algorithm:"},
      {"Frame:", "Left:", "Right:", "Top:", "Bottom:", "Left Color:", "Right Color:",
       "Top Color:", "Bottom Color:", "Opacity:"},
      {"Watermark:", "Text:", "Font:", "Font Size:", "Font Leading:", "Font Color:",
       "Font Style:", "Font Effect:", "Antialiasing:", "Text Alignment:", "Text Padding:",
       "Text Opacity:", "Background Color:", "Background Opacity:", "Boundary:", "Position:",
       "X-Offset:", "Y-Offset:", "Rotation Angle:", "Size:"},
      {"Filename Mask:", "When a PSD Exists:", "File Timestamp:", "Custom Timestamp:",
       "Output Folders History:", "Output Folders Number:", "Strip GPS Location:",
       "Strip Photo Metadata:"},
  };
  // Each picture is saved as "<page>-<page key>.png", so the files sort in page order.
  const std::string folder = screenshotFolder();
  for (int page = 0; page < prefs::kPageCount; ++page) {
    w.showPage(page);
    // The bold heading over the rows shows the model's name for the page currently selected in the
    // tree.
    EXPECT_EQ(w.window->heading()->text().toStdString(),
              w.model->pageNames()[static_cast<size_t>(page)]);
    EXPECT_EQ(w.visibleLabels(), pages[static_cast<size_t>(page)]) << "page " << page;
    const std::string file = folder + std::to_string(page) + "-" +
                             std::string(prefs::kPageKeys[static_cast<size_t>(page)]) + ".png";
    // grab() paints the window into a pixmap even offscreen. A false result means the PNG could
    // not be written.
    EXPECT_TRUE(w.window->grab().save(QString::fromStdString(file))) << file;
  }
  EXPECT_EQ(w.window->windowTitle().toStdString(), "Preferences...");
  EXPECT_EQ(w.window->okButton()->text().toStdString(), "&OK");
  EXPECT_EQ(w.window->cancelButton()->text().toStdString(), "&Cancel");
  EXPECT_EQ(w.window->defaultsButton()->text().toStdString(), "&Defaults");
  EXPECT_EQ(w.window->size(), QSize(600, 350));
  EXPECT_EQ(w.window->pageTree()->geometry(), QRect(10, 10, 120, 295));
  EXPECT_EQ(w.window->okButton()->geometry(), QRect(420, 315, 80, 25));
  EXPECT_EQ(w.window->heading()->font().bold(), true);
}

TEST(PreferencesWindow, WidgetsDriveTheModelAndShowItsAnswer) {
  Window w;
  w.showPage(5);
  const RowWidgets& brightness = w.widgets("Adjustment", "Image Brightness");
  brightness.spin->setFocus();
  brightness.spin->selectAll();
  QTest::keyClicks(brightness.spin, "150");
  QTest::keyClick(brightness.spin, Qt::Key_Tab);  // leaving the box finishes the edit
  // 150 is above the top of the range and ends as 100. The slider runs from 0 to 200 for
  // brightness −100 to 100, so 100 puts it at 200.
  EXPECT_EQ(brightness.spin->text().toStdString(), "100");
  EXPECT_EQ(brightness.slider->value(), 200);

  // The gamma slider counts hundredths. 150 shows as "1.50", and one step up adds 0.01, giving
  // "1.51" and slider 151.
  const RowWidgets& gamma = w.widgets("Adjustment", "Image Gamma");
  gamma.slider->setValue(150);
  EXPECT_EQ(gamma.spin->text().toStdString(), "1.50");
  gamma.spin->stepUp();
  EXPECT_EQ(gamma.spin->text().toStdString(), "1.51");
  EXPECT_EQ(gamma.slider->value(), 151);

  w.showPage(4);
  const RowWidgets& resize = w.widgets("Transform", "Do Image Resize");
  const RowWidgets& width = w.widgets("Transform", "Image Width");
  // Width and its units stay disabled until the resize check box is ticked, and the click enables
  // both.
  EXPECT_FALSE(width.field->isEnabled());
  QTest::mouseClick(resize.check, Qt::LeftButton);
  EXPECT_TRUE(width.field->isEnabled());
  EXPECT_TRUE(width.units->isEnabled());
  EXPECT_TRUE(w.widgets("Transform", "Do Image Flip Vertical").check->isEnabled());

  // The answering dialog's colour is read with its lowest byte as the first hex pair, so 0x0080FF
  // comes back as "FF8000" and 0x563412 as "123456".
  w.dialogs.color = 0x0080FFu;  // FF8000
  const RowWidgets& backColor = w.widgets("Transform", "Image Rotation Back Color");
  QTest::mouseClick(backColor.button, Qt::LeftButton);  // disabled while rotation is off
  EXPECT_EQ(backColor.field->text().toStdString(), "000000");
  // Ticking rotation enables the colour button, so the same click that did nothing before now
  // fills the field.
  QTest::mouseClick(w.widgets("Transform", "Do Image Rotation").check, Qt::LeftButton);
  QTest::mouseClick(backColor.button, Qt::LeftButton);
  EXPECT_EQ(backColor.field->text().toStdString(), "FF8000");

  w.showPage(6);
  QComboBox* frame = w.widgets("Frame", "Do Frame").list;
  const QWidget* solid = w.window->areaWidget(w.model->row(w.row("Frame", "Solid Left")).area);
  EXPECT_FALSE(solid->isVisible());
  // setCurrentIndex alone does not emit activated(), which Qt sends only for a user's choice. The
  // signal is emitted by hand so that the model hears of index 1 and shows the Solid area.
  frame->setCurrentIndex(1);
  Q_EMIT frame->activated(1);
  EXPECT_TRUE(solid->isVisible());

  w.showPage(7);
  // The same signal without setCurrentIndex turns the text watermark on, which enables its
  // font-colour row.
  Q_EMIT w.widgets("Watermark", "Do Watermark").list->activated(1);
  const RowWidgets& fontColor = w.widgets("Watermark", "Font Color");
  w.dialogs.color = 0x563412u;  // 123456
  QTest::mouseClick(fontColor.button, Qt::LeftButton);
  EXPECT_EQ(fontColor.list->count(), 10);
  // The picked colour becomes the list's current entry, named by its hex digits.
  EXPECT_EQ(fontColor.list->currentText().toStdString(), "Color #123456");

  w.showPage(8);
  // The tab and space typed here are not kept: the mask checked after OK is the default one.
  QTest::keyClicks(w.widgets("Advanced", "Filename Mask").field, "\t ");
  const RowWidgets& timestamp = w.widgets("Advanced", "Custom Timestamp");
  EXPECT_FALSE(timestamp.date->isEnabled());
  EXPECT_EQ(timestamp.date->displayFormat().toStdString(), "yyyy/MM/dd HH:mm");
  // The row stays disabled, but setting the widget directly still reaches the model and is stored
  // after OK.
  timestamp.date->setDateTime(QDateTime(QDate(2024, 2, 29), QTime(13, 45), Qt::UTC));

  QTest::mouseClick(w.window->okButton(), Qt::LeftButton);
  // stored() holds a value only after OK has written the model into the settings.
  ASSERT_TRUE(w.window->stored().has_value());
  EXPECT_EQ(w.window->result(), QDialog::Accepted);
  EXPECT_EQ(w.settings.Adjustment.correction.imageBrightness, 100);
  EXPECT_EQ(w.settings.Adjustment.correction.imageGamma, 1.51f);
  // The correction flag is checked as 1 after brightness and gamma were moved off their defaults.
  EXPECT_EQ(w.settings.Adjustment.correction.doImageColorCorrection, 1);
  EXPECT_EQ(w.settings.Transform.resize.doImageResize, 1);
  EXPECT_EQ(w.settings.Transform.rotation.imageRotationBackColor, "FF8000");
  EXPECT_EQ(w.settings.Frame.doFrame, FrameType::Solid);
  EXPECT_EQ(w.settings.Watermark.fontColor, "123456");
  EXPECT_EQ(w.settings.Advanced.filenameMask, "%filename%.%ext%");
  EXPECT_EQ(w.settings.Advanced.customTimestamp, 1709214300);  // 2024-02-29 13:45 as counted
}

TEST(PreferencesWindow, TypedSpinTextTakesEffectAsItIsTyped) {
  // Typing 50 into Brightness and pressing Up gives 51 (not 1), with the
  // slider following each key; gamma 1.5 and Up gives 1.51; text out of
  // range is clamped when the edit ends.
  Window w;
  w.showPage(5);
  const RowWidgets& brightness = w.widgets("Adjustment", "Image Brightness");
  brightness.spin->setFocus();
  brightness.spin->selectAll();
  QTest::keyClicks(brightness.spin, "50");
  // The slider follows each key before the edit ends: 50 puts it at 150 because of the +100
  // offset. Up then steps from the typed 50 to 51.
  EXPECT_EQ(brightness.slider->value(), 150);
  EXPECT_EQ(brightness.spin->text().toStdString(), "50");
  QTest::keyClick(brightness.spin, Qt::Key_Up);
  EXPECT_EQ(brightness.spin->text().toStdString(), "51");
  EXPECT_EQ(brightness.slider->value(), 151);

  const RowWidgets& gamma = w.widgets("Adjustment", "Image Gamma");
  gamma.spin->setFocus();
  gamma.spin->selectAll();
  QTest::keyClicks(gamma.spin, "1.5");
  EXPECT_EQ(gamma.slider->value(), 150);
  QTest::keyClick(gamma.spin, Qt::Key_Up);
  EXPECT_EQ(gamma.spin->text().toStdString(), "1.51");

  const RowWidgets& threshold = w.widgets("Adjustment", "Image Threshold");
  // The threshold box is enabled only after its check box is ticked.
  QTest::mouseClick(w.widgets("Adjustment", "Do Image Threshold").check, Qt::LeftButton);
  threshold.spin->setFocus();
  threshold.spin->selectAll();
  QTest::keyClicks(threshold.spin, "900");
  EXPECT_EQ(threshold.spin->text().toStdString(), "900");  // still being typed
  // While "900" is still being typed the slider already stops at its maximum of 255. Tab ends the
  // edit and clamps the text to 255 as well.
  EXPECT_EQ(threshold.slider->value(), 255);
  QTest::keyClick(threshold.spin, Qt::Key_Tab);
  EXPECT_EQ(threshold.spin->text().toStdString(), "255");

  QTest::mouseClick(w.window->okButton(), Qt::LeftButton);
  EXPECT_EQ(w.settings.Adjustment.correction.imageBrightness, 51);
  EXPECT_EQ(w.settings.Adjustment.correction.imageGamma, 1.51f);
  EXPECT_EQ(w.settings.Adjustment.threshold.imageThreshold, 255);
}

TEST(PreferencesWindow, NumberFieldsTakeOnlyTheirRange) {
  // "typed" is what the keys send, and "shown" is the field's text after Return ends the edit.
  struct Case { const char* section; const char* key; const char* typed; const char* shown; };
  const Case cases[] = {
      {"Transform", "Image Width", "-125", "125"},  // no sign in a width
      {"Transform", "Image Width", "99999999999", "30000"},
      {"Watermark", "Font Size", "-125", "125"},
      {"Watermark", "Font Size", "0", "1"},
      {"Watermark", "Text Padding", "-7", "7"},
      {"Watermark", "Text X Offset", "-125", "-125"},  // offsets may be negative
      {"Watermark", "Text X Offset", "-99999999", "-30000"},
      {"Frame", "Solid Left", "45000", "30000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.typed);
    Settings opened = Window::defaults();
    // Resize, text watermark and solid frame are turned on, so every tested field is enabled and
    // stands on a visible page.
    opened.Transform.resize.doImageResize = 1;
    opened.Watermark.doWatermark = WatermarkType::Text;
    opened.Frame.doFrame = FrameType::Solid;
    Window w(opened);
    const RowWidgets& row = w.widgets(c.section, c.key);
    // The page is found through the row's area, so a case needs no page number of its own.
    w.showPage(w.model->areas()[static_cast<size_t>(w.model->row(w.row(c.section, c.key)).area)].page);
    row.field->setFocus();
    row.field->selectAll();
    QTest::keyClicks(row.field, c.typed);
    QTest::keyClick(row.field, Qt::Key_Return);
    EXPECT_EQ(row.field->text().toStdString(), c.shown);
  }
}

TEST(PreferencesWindow, EveryRowIsReachedByItsMnemonicAndNamedForScreenReaders) {
  Window w;
  for (int page = 0; page < prefs::kPageCount; ++page) {
    w.showPage(page);
    // These three letters are taken by the buttons. A row letter that clashes with a button or an
    // earlier row on the same page fails the check.
    std::string letters = "doc";  // Defaults, OK, Cancel
    for (const prefs::Row& row : w.model->rows()) {
      const RowWidgets& widgets = w.widgets(row.section, row.key);
      if (!widgets.label->isVisible()) continue;
      const char letter = desktop::MnemonicOf(widgets.label->text().toStdString());
      // MnemonicOf gives 0 when the label has no marked letter. ASSERT stops the test there,
      // because a zero letter would only cause further failures.
      ASSERT_NE(letter, 0) << row.label;
      EXPECT_EQ(letters.find(letter), std::string::npos)
          << row.label << " shares its mnemonic on page " << page;
      letters += letter;
      // The buddy is the editor the mnemonic focuses, and its accessible name is the label's
      // caption without the marker.
      ASSERT_NE(widgets.label->buddy(), nullptr) << row.label;
      EXPECT_EQ(widgets.label->buddy()->accessibleName().toStdString(),
                desktop::PlainCaption(row.label));
    }
  }
  // Alt and a label's letter puts the keyboard into its editor.
  w.showPage(5);
  const QLabel* gammaLabel = w.widgets("Adjustment", "Image Gamma").label;
  const char letter = desktop::MnemonicOf(gammaLabel->text().toStdString());
  // Alt with the gamma label's letter is sent to the window. Focus must land on the spin box, not
  // on the slider or the label.
  QTest::keyClick(w.window.operator->(), static_cast<char>(letter), Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), w.widgets("Adjustment", "Image Gamma").spin);
}

// The strip-location row says over its label and its check box what it
// removes and what stays.
TEST(PreferencesWindow, StripLocationSaysWhatItRemovesAndWhatStays) {
  Window w;
  const RowWidgets& row = w.widgets("Advanced", "Strip Location");
  for (const QWidget* part : {static_cast<const QWidget*>(row.label),
                              static_cast<const QWidget*>(row.check)}) {
    // The label and the check box must each carry the whole text, since either one can be hovered.
    const std::string tip = part->toolTip().toStdString();
    for (const char* said : {"Exif GPS directory", "drone-dji:GpsLatitude", "left out whole",
                             "Names of places typed into IPTC and XMP (city, country) stay."}) {
      EXPECT_NE(tip.find(said), std::string::npos) << said << " in " << tip;
    }
  }
  // Only the location row has this tip; the plain metadata row beside it has none.
  EXPECT_TRUE(w.widgets("Advanced", "Strip Metadata").label->toolTip().isEmpty());
}

TEST(PreferencesWindow, AScreenReaderHearsWhatTheScreenShows) {
  Window w;
  w.showPage(5);
  // A spin box says the number its text shows, within its range, and takes
  // a number said to it as typed.
  const RowWidgets& gamma = w.widgets("Adjustment", "Image Gamma");
  // Sliders at 151 give gamma 1.51 and brightness 51 by the scales shown above. The accessible
  // value must match the text, not the slider's raw number.
  gamma.slider->setValue(151);
  const RowWidgets& brightness = w.widgets("Adjustment", "Image Brightness");
  brightness.slider->setValue(151);
  struct Case {
    ModelSpinBox* spin;
    const char* text;
    double value, minimum, maximum;
  };
  const Case cases[] = {
      {gamma.spin, "1.51", 1.51, 0.01, 9.99},
      {brightness.spin, "51", 51, -100, 100},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.spin->text().toStdString(), c.text);
    QAccessibleValueInterface* value =
        QAccessible::queryAccessibleInterface(c.spin)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.value) << c.text;
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), c.minimum) << c.text;
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), c.maximum) << c.text;
  }
  // A value set through the accessibility interface goes through the model like typing does. 2.5
  // shows as "2.50" and moves the slider to 250.
  QAccessible::queryAccessibleInterface(gamma.spin)->valueInterface()->setCurrentValue(2.5);
  EXPECT_EQ(gamma.spin->text().toStdString(), "2.50");
  EXPECT_EQ(gamma.slider->value(), 250);

  // The page tree is named for what it holds, and a unit list by a label of
  // its own, since the toolkit names a drop-down list by its entry.
  EXPECT_EQ(w.window->pageTree()->accessibleName().toStdString(), "Pages");
  w.showPage(4);
  const auto labels =
      QAccessible::queryAccessibleInterface(w.widgets("Transform", "Image Width").units)
          ->relations(QAccessible::Label);
  // The unit list must have exactly one label relation, and that label gives its name.
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->text(QAccessible::Name).toStdString(), "Image Width unit");
}

TEST(PreferencesWindow, TheHeadingTakesThePalettesColours) {
  // In a dark palette the heading is light text on the dark field colour,
  // not on a white band.
  Window w;
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x31, 0x36, 0x3b));
  dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
  dark.setColor(QPalette::Base, QColor(0x23, 0x26, 0x29));
  dark.setColor(QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
  w.window->setPalette(dark);
  // The palette change reaches the heading only once pending events are processed, and the grab
  // must come after that.
  QCoreApplication::processEvents();
  const QImage heading = w.window->heading()->grab().toImage();
  // Pixel (1,1) lies inside the heading's background and clear of its text.
  const QColor corner = heading.pixelColor(1, 1);
  EXPECT_EQ(corner, dark.color(QPalette::Base));
  bool lightText = false;
  for (int y = 0; y < heading.height() && !lightText; ++y) {
    for (int x = 0; x < heading.width() && !lightText; ++x) {
      // Both loops stop at the first light pixel. A lightness above 200 of 255 counts as light
      // text.
      lightText = heading.pixelColor(x, y).lightness() > 200;
    }
  }
  EXPECT_TRUE(lightText) << "no light text on the heading";
}

TEST(PreferencesWindow, CancelEscapeAndDefaultsAnsweredNoStoreNothing) {
  // The three ways are tried on a fresh window each. Dialogs answer No unless yes is set, so
  // Defaults then leaves the window open with nothing stored.
  for (const char* how : {"Cancel", "Escape", "Defaults, No"}) {
    Window w;
    const Settings opened = w.settings;
    w.showPage(1);
    // Icon size is changed first, so a store would show as a difference from the opened settings.
    Q_EMIT w.widgets("Interface", "UI Size").list->activated(0);
    const std::string_view way = how;
    if (way == "Cancel") QTest::mouseClick(w.window->cancelButton(), Qt::LeftButton);
    if (way == "Escape") QTest::keyClick(&*w.window, Qt::Key_Escape);
    if (way == "Defaults, No") QTest::mouseClick(w.window->defaultsButton(), Qt::LeftButton);
    EXPECT_FALSE(w.window->stored().has_value()) << how;
    EXPECT_TRUE(w.settings == opened) << how;
    // Only the Defaults question answered No leaves the window on screen.
    EXPECT_EQ(w.window->isVisible(), way == "Defaults, No") << how;
  }
  Window yes;
  yes.dialogs.yes = true;
  // The settings are changed behind the model. Defaults answered Yes puts the default text back,
  // stores with no theme change and closes.
  yes.settings.Watermark.text = "changed";
  QTest::mouseClick(yes.window->defaultsButton(), Qt::LeftButton);
  EXPECT_EQ(yes.dialogs.questions().size(), 1u);
  EXPECT_EQ(yes.window->stored(), prefs::ThemeChange::None);
  EXPECT_EQ(yes.settings.Watermark.text, Window::defaults().Watermark.text);
  EXPECT_FALSE(yes.window->isVisible());
}

// The main window the preferences window opens over, with its configuration
// in a folder of the test's own.
class PreferencesOverMainWindow : public WindowTest {
 protected:
  PreferencesOverMainWindow() : WindowTest("prefs-main") {
    // The configuration points into the test's folder before open(), so saving never touches a
    // real user's file.
    frontEnd.config =
        ConfigLocationIn(dir.path(), frontEnd.program.title, frontEnd.program.shortName);
    CreateConfigFolders(frontEnd.config);
    frontEnd.themes = {{"handdrawn", "Hand-drawn"}, {"tango", "Tango"}};
    open();
  }
};

TEST_F(PreferencesOverMainWindow, OpensOnItsStartPageOnceAndRefreshesTheMainWindowAfterOk) {
  int shownPage = -1;
  bool modalOverMain = false;
  // The callback runs while the window is modal. It records the page and parent, picks the first
  // icon size and presses OK, which is reported as an icon-size theme change.
  const auto changeIconSize = [&](PreferencesWindow& p) {
    shownPage = p.model().page();
    modalOverMain = QApplication::activeModalWidget() == &p && p.parentWidget() == window.get();
    Q_EMIT p.widgets(p.model().find("Interface", "UI Size")).list->activated(0);
    QTest::mouseClick(p.okButton(), Qt::LeftButton);
  };
  const auto change = RunPreferencesWindow(*window, kOutputPreferencesPage, changeIconSize);
  EXPECT_EQ(shownPage, kOutputPreferencesPage);
  EXPECT_TRUE(modalOverMain);
  // The requested start page serves one opening only; afterwards the stored start page is back at
  // 0.
  EXPECT_EQ(frontEnd.preferencesStartPage, 0);
  EXPECT_EQ(change, prefs::ThemeChange::IconSize);
  // Icon size 0 gives a 16×16 toolbar, and the same "0" is written to the ini file.
  EXPECT_EQ(window->toolbar()->iconSize(), QSize(16, 16));
  const auto saved = text::IniDocument::Load(frontEnd.config.file);
  ASSERT_TRUE(saved.has_value());
  ASSERT_NE(saved->find("Interface", "UI Size"), nullptr);
  EXPECT_EQ(*saved->find("Interface", "UI Size"), "0");

  // Cancel saves nothing and leaves the toolbar.
  std::filesystem::remove(frontEnd.config.file);
  const auto cancelled =
      RunPreferencesWindow(*window, kGeneralPreferencesPage, [&](PreferencesWindow& p) {
        shownPage = p.model().page();
        p.reject();
      });
  EXPECT_EQ(shownPage, kGeneralPreferencesPage);
  EXPECT_FALSE(cancelled.has_value());
  EXPECT_FALSE(std::filesystem::exists(frontEnd.config.file));
  // Cancelling shows no message box.
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(PreferencesOverMainWindow, ApplyingRefillsTheFolderListAndSelectsTheFormat) {
  // Three folders are separated by tabs. Lowering the number to 2 and applying trims the list to
  // two entries.
  frontEnd.settings.File.recentOutFolders = "/a/\t/b/\t/c/";
  window->fillOutputFolderList();
  ASSERT_EQ(window->outputFolderList()->count(), 3);
  frontEnd.settings.Advanced.outFoldersNumber = 2;
  ApplyStoredPreferences(*window, prefs::ThemeChange::None, 0);
  EXPECT_EQ(window->outputFolderList()->count(), 2);
  EXPECT_EQ(window->outputFormatList()->currentIndex(), 0);
  // Applying writes the configuration file even with no theme change.
  EXPECT_TRUE(std::filesystem::exists(frontEnd.config.file));
}

}  // namespace
}  // namespace kelvaro::gui
