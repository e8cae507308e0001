// What OK and Defaults store, and that OK on an untouched window gives the
// record back.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <variant>

#include "prefs_fixture.h"

namespace kelvaro::prefs {
namespace {

using namespace testing;

// Every setting the window shows, away from its default and within what
// its control offers.
Settings EverythingChanged() {
  Settings s = DefaultSettings();
  s.General.updateRange = 4;
  s.General.saveWindowPosition = 0;
  s.Interface.uiTheme = "tango";
  s.Interface.uiSize = 0;
  s.Input.ddsLoadAs = 2;
  s.Input.gifFrameLoading = 1;
  s.Input.icoFrameLoading = 3;
  s.Input.tiffFrameLoading = 4;
  s.Input.psdColorMode = 2;
  s.Input.rawLoadAs = 5;
  s.Input.rawHeaderSize = 512;
  s.Input.rawImageWidth = 640;
  s.Input.rawImageHeight = 480;
  s.Input.rawToneMapping = 4;
  s.Output.bmpBpp = 16;
  s.Output.bmpCompression = 1;
  s.Output.bmpColorTable = 1;
  s.Output.exrCompression = 4;
  s.Output.jpgBpp = 8;
  s.Output.jpgQuality = 1;
  s.Output.jpgChroma = 3;
  s.Output.jpgSaveAs = 3;
  s.Output.pngBpp = 48;
  s.Output.pngCompression = 3;
  s.Output.pngInterlaced = 1;
  s.Output.psdBpp = 32;
  s.Output.tgaCompression = 1;
  s.Output.tiffBpp = 96;
  s.Output.tiffCompression = 8;
  s.Output.tiffColorMode = 1;
  s.Output.webpQuality = 50;
  s.Output.xpmBpp = 24;
  // These brace lists fill each group's members in declaration order, so they must change whenever
  // the group's members are reordered.
  s.Transform = {1, RotationType::Advanced, 45, "ABCDEF", 1, 150, SizeUnit::Percent, 2000,
                 SizeUnit::Pixels, 0, ResizeType::LargeImages, ResizeAlgorithm::Lanczos, 1, 1};
  // Gamma 0.7 has two decimals, so the hundredths spin can show it without rounding and OK can
  // give it back unchanged.
  s.Adjustment = {1, -100, 100, 0.7f, 1, 1, 1, 255, 1, DitherAlgorithm::Cluster16};
  s.Frame = {FrameType::Solid, 1, 2, 3, 4, "FF0000", "00FF00", "0000FF", "808080", 1};
  WatermarkSettings& w = s.Watermark;
  w.doWatermark = WatermarkType::Image;
  w.text = "%filename% %eol% (c) me";
  // The font must be one of the names in fonts, spelt the same way, or OK replaces it.
  w.fonts = "Arial,Tahoma,Verdana,DejaVu Sans";
  w.font = "DejaVu Sans";
  w.fontSize = 72;
  w.fontLeading = -3;
  // Colours are six upper-case hex digits, the only form that OK keeps unchanged.
  w.fontColor = "FF8000";
  w.fontStyle = FontStyle::BoldItalic;
  w.fontEffect = FontEffect::Strikethrough;
  w.textAntialiasing = 1;
  w.textAlignment = TextAlignment::Right;
  w.textPadding = 8;
  w.textOpacity = 1;
  w.backColor = "8000FF";
  w.backOpacity = 255;
  w.textBoundary = Boundary::Frame;
  w.textPosition = Position::TopLeft;
  w.textXOffset = -25;
  w.textYOffset = 30000;  // the ends of the offsets' range
  w.textRotation = 360;
  w.textScale = 200;
  w.image = "/home/me/mark.png";
  w.imageGreyscale = 1;
  w.imageOpacity = 128;
  w.imageBoundary = Boundary::Frame;
  w.imagePosition = Position::MiddleCenter;
  w.imageXOffset = -30000;
  w.imageYOffset = 0;
  w.imageRotation = 359;
  w.imageScale = 1;
  s.Advanced = {"%yyyy%-%mm%/%filename%.%ext%", FileTimestamp::Custom, 1700000000,
                FolderHistory::CleanOnExit, 50, 0};
  // Outside the window: must come through untouched.
  s.Window = {1, -5, 7, 900, 300, 1, 0, 0, 0, 0};
  s.File.recentOutFolders = "/a/\t/b/";
  s.Privacy.cleanRecentFiles = 77;
  // The update date is outside the window too; the Defaults test below excludes it from its
  // comparison.
  s.General.updateDate = 12345;
  return s;
}

TEST(Ok, AnUntouchedWindowStoresTheRecordItOpenedOn) {
  struct Case {
    const char* name;
    std::function<Settings()> make;
  };
  const Case cases[] = {
      {"defaults", DefaultSettings},
      {"everything changed", EverythingChanged},
      {"range ends", [] {
         Settings s = EverythingChanged();
         s.Adjustment.correction.imageBrightness = 100;
         s.Adjustment.correction.imageContrast = -100;
         s.Adjustment.correction.imageGamma = 9.99f;
         s.Advanced.outFoldersNumber = 1;
         s.Frame.solidOpacity = 255;
         s.Transform.rotation.imageRotation = 0;
         s.Interface.uiSize = 2;
         return s;
       }},
      {"colour correction by gamma alone", [] {
         Settings s = DefaultSettings();
         s.Adjustment.correction.imageGamma = 0.01f;
         s.Adjustment.correction.doImageColorCorrection = 1;
         s.Watermark.doWatermark = WatermarkType::Text;
         return s;
       }},
  };
  for (const Case& c : cases) {
    const Settings opened = c.make();
    // A copy is edited so opened stays as the reference for every comparison.
    Settings s = opened;
    PreferencesModel m = Open(s);
    // Nothing was changed in the window, so theme and icon size match the record and no rebuild is
    // reported.
    EXPECT_EQ(m.pressOk(), ThemeChange::None) << c.name;
    // Whole-record equality also covers groups outside the window, such as Window, File and
    // Privacy.
    EXPECT_TRUE(s == opened) << c.name;
    // Field by field, so a failure names the group.
    EXPECT_TRUE(s.General == opened.General) << c.name;
    EXPECT_TRUE(s.Interface == opened.Interface) << c.name;
    EXPECT_TRUE(s.Input == opened.Input) << c.name;
    EXPECT_TRUE(s.Output == opened.Output) << c.name;
    EXPECT_TRUE(s.Transform == opened.Transform) << c.name;
    EXPECT_TRUE(s.Adjustment == opened.Adjustment) << c.name;
    EXPECT_TRUE(s.Frame == opened.Frame) << c.name;
    EXPECT_TRUE(s.Watermark == opened.Watermark) << c.name;
    EXPECT_TRUE(s.Advanced == opened.Advanced) << c.name;
  }
}

// A stored value the window shows differently, and what OK then stores.
TEST(Ok, StoresWhatTheControlsShow) {
  struct Case {
    const char* name;
    std::function<void(Settings&)> stored;
    std::function<bool(const Settings&)> expected;
  };
  // Each case changes one default, opens, presses OK and checks only the field it changed.
  const Case cases[] = {
      {"language is always en", [](Settings& s) { s.General.language = "de"; },
       [](const Settings& s) { return s.General.language == "en"; }},
      {"bpp not offered stores 0", [](Settings& s) { s.Output.psdBpp = 24; },
       [](const Settings& s) { return s.Output.psdBpp == 0; }},
      {"unknown list code stores -1",
       [](Settings& s) {
         // 9 lies beyond the algorithm list's codes, so no entry is selected and OK writes -1.
         s.Transform.resize.imageResizeAlgorithm = static_cast<ResizeAlgorithm>(9);
       },
       [](const Settings& s) {
         return s.Transform.resize.imageResizeAlgorithm == static_cast<ResizeAlgorithm>(-1);
       }},
      {"unknown unit stores -1",
       [](Settings& s) { s.Transform.resize.imageHeightUnit = static_cast<SizeUnit>(5); },
       [](const Settings& s) {
         return s.Transform.resize.imageHeightUnit == static_cast<SizeUnit>(-1);
       }},
      {"unknown code of a 32-bit field", [](Settings& s) { s.General.updateRange = 17; },
       [](const Settings& s) { return s.General.updateRange == -1; }},
      {"colours in upper case",
       [](Settings& s) { s.Transform.rotation.imageRotationBackColor = "abcdef"; },
       [](const Settings& s) { return s.Transform.rotation.imageRotationBackColor == "ABCDEF"; }},
      {"a colour of the wrong length is black", [](Settings& s) { s.Frame.solidTopColor = "FFF"; },
       [](const Settings& s) { return s.Frame.solidTopColor == "000000"; }},
      {"list colours in upper case", [](Settings& s) {
         // List and choice both in lower case: the choice is still matched within the list and OK
         // stores it as FF8000.
         s.Watermark.fontColors = "ff8000";
         s.Watermark.fontColor = "ff8000";
       },
       [](const Settings& s) { return s.Watermark.fontColor == "FF8000"; }},
      {"a colour not in the list takes the first",
       [](Settings& s) { s.Watermark.backColor = "ABCDEF"; },
       [](const Settings& s) { return s.Watermark.backColor == "000000"; }},
      {"the font in the list's spelling", [](Settings& s) { s.Watermark.font = "TAHOMA"; },
       [](const Settings& s) { return s.Watermark.font == "Tahoma"; }},
      {"a font not in the list takes the first", [](Settings& s) { s.Watermark.font = "Courier"; },
       [](const Settings& s) { return s.Watermark.font == "Arial"; }},
      {"texts trimmed", [](Settings& s) { s.Watermark.text = "  mark \t"; },
       [](const Settings& s) { return s.Watermark.text == "mark"; }},
      {"unknown theme takes the first", [](Settings& s) { s.Interface.uiTheme = "gone"; },
       [](const Settings& s) { return s.Interface.uiTheme == "handdrawn"; }},
      {"a value beyond the spin range",
       [](Settings& s) { s.Transform.rotation.imageRotation = -30; },
       [](const Settings& s) { return s.Transform.rotation.imageRotation == 0; }},
      {"gamma in hundredths", [](Settings& s) { s.Adjustment.correction.imageGamma = 1.234f; },
       [](const Settings& s) { return s.Adjustment.correction.imageGamma == 1.23f; }},
      {"a flag of 2 stores 1", [](Settings& s) { s.Output.pngInterlaced = 2; },
       [](const Settings& s) { return s.Output.pngInterlaced == 1; }},
      {"keep subfolders is carried", [](Settings& s) { s.Advanced.keepSubfolders = 7; },
       [](const Settings& s) { return s.Advanced.keepSubfolders == 7; }},
      {"an input format not in the list", [](Settings& s) { s.Input.format = "JPG"; },
       [](const Settings& s) { return s.Input.format == "jpg"; }},
      // The list offers 16, 24 and 32 pixels; 48 and 64 stay as they were.
      {"an icon size the list does not offer", [](Settings& s) { s.Interface.uiSize = 3; },
       [](const Settings& s) { return s.Interface.uiSize == 3; }},
  };
  for (const Case& c : cases) {
    // A fresh default record per case, so each stored value is judged alone.
    Settings s = DefaultSettings();
    c.stored(s);
    PreferencesModel m = Open(s);
    m.pressOk();
    EXPECT_TRUE(c.expected(s)) << c.name;
  }
}

// OK works out the flag anew: 1 when brightness or contrast is not 0, gamma is not 1.00, or invert
// is ticked; 0 otherwise, whatever was stored.
TEST(Ok, ColourCorrectionIsDerivedFromItsFourControls) {
  struct Case {
    const char* section;
    const char* key;
    const char* spinText;  // nullptr: tick the box instead
    int8_t expected;
  };
  const Case cases[] = {
      {"Adjustment", "Image Brightness", "0", 0},
      {"Adjustment", "Image Brightness", "-1", 1},
      {"Adjustment", "Image Contrast", "5", 1},
      {"Adjustment", "Image Gamma", "1.00", 0},
      {"Adjustment", "Image Gamma", "1.01", 1},
      {"Adjustment", "Image Invert", nullptr, 1},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.Adjustment.correction.doImageColorCorrection = 1;  // stale: OK works it out again
    PreferencesModel m = Open(s);
    const int row = RowOf(m, c.section, c.key);
    // A null spinText marks a check box row, which is ticked instead of typed into.
    if (c.spinText) m.setSpinText(row, c.spinText);
    else m.setChecked(row, true);
    m.pressOk();
    EXPECT_EQ(s.Adjustment.correction.doImageColorCorrection, c.expected)
        << c.key << " " << (c.spinText ? c.spinText : "ticked");
  }
}

TEST(Ok, StoresEditedControls) {
  Settings s = DefaultSettings();
  PreferencesModel m = Open(s);
  m.setSpinText(RowOf(m, "Adjustment", "Image Gamma"), "1.5");
  // The tab inside the mask is removed as well as the trailing space, giving "%filename%.%ext%".
  m.setText(RowOf(m, "Advanced", "Filename Mask"), "%filename%\t.%ext% ");
  // Only the leading whole number of "800px" is stored; the empty text on the next line stores 0.
  m.setText(RowOf(m, "Transform", "Image Width"), "800px");
  m.setText(RowOf(m, "Frame", "Solid Left"), "");
  // Unit entry 1 stores Percent, and PSD BPP entry 1 on the next line stores 32.
  m.selectUnit(RowOf(m, "Transform", "Image Width"), 1);
  m.select(RowOf(m, "Output", "PSD BPP"), 1);
  // Selecting -1 leaves no entry chosen, so OK writes -1 as the resize type.
  m.select(RowOf(m, "Transform", "Image Resize Type"), -1);
  // Slider 150 less the +100 offset gives brightness 50, which in turn makes colour correction 1.
  m.moveSlider(RowOf(m, "Adjustment", "Image Brightness"), 150);
  m.setDate(RowOf(m, "Advanced", "Custom Timestamp"), 86400);
  m.setChecked(RowOf(m, "Transform", "Do Image Flip Vertical"), true);
  // Strip Location is ticked while Strip Metadata stays at its default 0, and each is stored as
  // shown.
  m.setChecked(RowOf(m, "Advanced", "Strip Location"), true);
  m.select(RowOf(m, "Advanced", "When PSD Exists"), 1);
  m.pressOk();
  EXPECT_EQ(s.Adjustment.correction.imageGamma, 1.5f);
  EXPECT_EQ(s.Advanced.filenameMask, "%filename%.%ext%");
  EXPECT_EQ(s.Transform.resize.imageWidth, 800);
  EXPECT_EQ(s.Transform.resize.imageWidthUnit, SizeUnit::Percent);
  EXPECT_EQ(s.Frame.solidLeft, 0);
  EXPECT_EQ(s.Output.psdBpp, 32);
  EXPECT_EQ(s.Transform.resize.imageResizeType, static_cast<ResizeType>(-1));
  EXPECT_EQ(s.Adjustment.correction.imageBrightness, 50);
  EXPECT_EQ(s.Adjustment.correction.doImageColorCorrection, 1);
  EXPECT_EQ(s.Advanced.customTimestamp, 86400);
  EXPECT_EQ(s.Transform.flip.doImageFlipVertical, 1);
  EXPECT_EQ(s.Advanced.stripLocation, 1);
  EXPECT_EQ(s.Advanced.stripMetadata, 0);
  EXPECT_EQ(s.Advanced.whenPsdExists, ExistingPsd::Skip);
}

// Leading blanks and one sign are allowed, then digits up to the first other character; "- 5"
// gives 0 because a space follows the sign, and "1.5" gives 1. Numbers past the field's
// -30000..30000, even past 32 bits, store the nearer limit rather than wrapping.
TEST(Ok, NumberFieldsStoreTheWholeNumberTheyStartWith) {
  struct Case { const char* typed; int32_t stored; };
  const Case cases[] = {
      {"150", 150},          {"  -20", -20},         {"\t+7px", 7},   {"12abc", 12},
      {"abc", 0},            {"", 0},                {"-", 0},        {"- 5", 0},
      {"1.5", 1},            {"30000", 30000},       {"-30000", -30000},
      // Beyond the field's range: its limit, never a number it cannot use.
      {"30001", 30000},      {"99999999999", 30000}, {"-99999999999", -30000},
      {"2147483647", 30000}, {"-2147483648", -30000},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    PreferencesModel m = Open(s);
    m.setText(RowOf(m, "Watermark", "Text X Offset"), c.typed);
    m.pressOk();
    EXPECT_EQ(s.Watermark.textXOffset, c.stored) << c.typed;
  }
}

TEST(Ok, EachNumberFieldTakesOnlyItsOwnRange) {
  // Sizes, frame sides, font sizes and padding are never negative; offsets
  // and the leading may be; nothing is stored beyond what the setting can use.
  struct Case { const char* section; const char* key; int min; int max; };
  // Font size starts at 1, not 0, and RAW header size is the only field that goes up to INT_MAX.
  const Case cases[] = {
      {"Transform", "Image Width", 0, 30000},     {"Transform", "Image Height", 0, 30000},
      {"Frame", "Solid Left", 0, 30000},          {"Frame", "Solid Right", 0, 30000},
      {"Frame", "Solid Top", 0, 30000},           {"Frame", "Solid Bottom", 0, 30000},
      {"Watermark", "Font Size", 1, 24575},       {"Watermark", "Text Padding", 0, 30000},
      {"Watermark", "Font Leading", -30000, 30000},
      {"Watermark", "Text X Offset", -30000, 30000},
      {"Watermark", "Text Y Offset", -30000, 30000},
      {"Watermark", "Image X Offset", -30000, 30000},
      {"Watermark", "Image Y Offset", -30000, 30000},
      {"Input", "RAW Header Size", 0, INT_MAX},   {"Input", "RAW Image Width", 0, 30000},
      {"Input", "RAW Image Height", 0, 30000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    Settings s = DefaultSettings();
    PreferencesModel m = Open(s);
    const int row = RowOf(m, c.section, c.key);
    EXPECT_EQ(m.row(row).numberRange.min, c.min);
    EXPECT_EQ(m.row(row).numberRange.max, c.max);
    // Finishing "-125" shows -125 where the range allows it and the minimum (0 or 1) elsewhere.
    m.setText(row, "-125");
    m.finishText(row);
    EXPECT_EQ(m.row(row).text, std::to_string(std::max(-125, c.min)));
    // 99999999999 is beyond every max, INT_MAX included; OK without finishing the edit must still
    // store exactly the max.
    m.setText(row, "99999999999");
    m.pressOk();
    const SettingField* field = FindField(c.section, c.key);
    ASSERT_NE(field, nullptr);
    // The test fails unless the field's reader is a function returning its int32_t value; the
    // stored number is read back through it.
    const auto* read = std::get_if<const int32_t& (*)(const Settings&)>(&field->read);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ((*read)(s), c.max);
  }
}

TEST(Ok, ANumberFieldKeepsItsTypedTextUntilItsEditEnds) {
  Settings s = DefaultSettings();
  PreferencesModel m = Open(s);
  const int row = RowOf(m, "Frame", "Solid Left");
  // 45000 stays shown while editing; finishing clamps it to 30000, and "12px" then becomes "12".
  m.setText(row, "45000");
  EXPECT_EQ(m.row(row).text, "45000");
  m.finishText(row);
  EXPECT_EQ(m.row(row).text, "30000");
  m.setText(row, "12px");
  m.finishText(row);
  EXPECT_EQ(m.row(row).text, "12");
}

// Stored values outside their ranges are clamped as the window opens: -125 shows 0, font size 0
// shows 1, -40000 shows -30000.
TEST(Ok, AStoredNumberOutsideItsRangeOpensClamped) {
  Settings s = DefaultSettings();
  s.Transform.resize.imageWidth = -125;
  s.Watermark.fontSize = 0;
  s.Watermark.textXOffset = -40000;
  PreferencesModel m = Open(s);
  EXPECT_EQ(Of(m, "Transform", "Image Width").text, "0");
  EXPECT_EQ(Of(m, "Watermark", "Font Size").text, "1");
  EXPECT_EQ(Of(m, "Watermark", "Text X Offset").text, "-30000");
}

// Defaults are icon size 2 and theme handdrawn: a size change alone gives IconSize, any theme
// change gives Theme, and picking the values already stored gives None.
TEST(Ok, ThemeChangeSaysWhatTheMainWindowRebuilds) {
  struct Case {
    int size;          // entry to select, -1 to leave
    const char* theme; // identifier to select, nullptr to leave
    ThemeChange change;
  };
  const Case cases[] = {
      {-1, nullptr, ThemeChange::None},
      {0, nullptr, ThemeChange::IconSize},
      {-1, "tango", ThemeChange::Theme},
      {1, "tango", ThemeChange::Theme},  // a new theme loads every size anyway
      {2, "handdrawn", ThemeChange::None},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    PreferencesModel m = Open(s);
    if (c.size >= 0) m.select(RowOf(m, "Interface", "UI Size"), c.size);
    if (c.theme) {
      const Row& themes = Of(m, "Interface", "UI Theme");
      // The entry is found by its identifier, so the test does not depend on where the theme list
      // puts tango.
      for (size_t i = 0; i < themes.entries.size(); ++i) {
        if (themes.entries[i].id == c.theme) {
          m.select(RowOf(m, "Interface", "UI Theme"), static_cast<int>(i));
        }
      }
    }
    EXPECT_EQ(m.pressOk(), c.change) << c.size << " " << (c.theme ? c.theme : "-");
    if (c.size >= 0) {
      EXPECT_EQ(s.Interface.uiSize, c.size);
    }
    if (c.theme) {
      EXPECT_EQ(s.Interface.uiTheme, c.theme);
    }
  }
  Settings none = DefaultSettings();
  // With no themes to offer, OK stores an empty theme, which differs from the stored handdrawn and
  // so reports Theme.
  PreferencesModel m = Open(none, {.themes = {}});
  EXPECT_EQ(m.pressOk(), ThemeChange::Theme);
  EXPECT_EQ(none.Interface.uiTheme, "");
}

TEST(Defaults, NoChangesNothingAndYesResetsEverySetting) {
  Settings s = EverythingChanged();
  const Settings opened = s;
  PreferencesModel m = Open(s);
  // Selecting size 1 changes only the window; s itself is not written until OK or a confirmed
  // reset.
  m.select(RowOf(m, "Interface", "UI Size"), 1);
  support::AnsweringDialogs dialogs;
  // The dialogs answer No by default here, so the reset returns nullopt and the record stays
  // exactly as opened.
  EXPECT_EQ(m.pressDefaults(dialogs), std::nullopt);
  EXPECT_TRUE(s == opened);
  // A question, Enter pressing what the toolkit chooses.
  const support::AnsweringDialogs::Box question{
      desktop::BoxIcon::Question, "Reset to Defaults",
      "Are you sure you want to reset all your settings to the default values?", true,
      desktop::Preset::None};
  // Exactly one box was shown, and it is this question.
  EXPECT_EQ(dialogs.boxes, std::vector<support::AnsweringDialogs::Box>{question});

  dialogs.yes = true;
  // The window shows size 1 and theme tango; the defaults are 2 and handdrawn.
  EXPECT_EQ(m.pressDefaults(dialogs, DesktopSize{1920, 1080}), ThemeChange::Theme);
  Settings expected;
  ApplyDefaults(expected, false, DesktopSize{1920, 1080});
  // Both values are copied from the reset record itself, so the comparison leaves them out; every
  // other field must equal ApplyDefaults for the same desktop.
  expected.General.updateDate = s.General.updateDate;
  expected.Advanced.customTimestamp = s.Advanced.customTimestamp;
  EXPECT_TRUE(s == expected);
  // The window position follows the desktop size given to the reset, seen here through x.
  EXPECT_EQ(s.Window.x, 705);
}

// After a confirmed reset, the window's own size and theme, here the stored values, are compared
// with the defaults 2 and handdrawn to pick the change reported.
TEST(Defaults, ThemeChangeComparesTheWindowWithTheDefaults) {
  struct Case { int size; const char* theme; ThemeChange change; };
  const Case cases[] = {
      {2, "handdrawn", ThemeChange::None},
      {0, "handdrawn", ThemeChange::IconSize},
      {2, "tango", ThemeChange::Theme},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.Interface.uiSize = c.size;
    s.Interface.uiTheme = c.theme;
    PreferencesModel m = Open(s);
    support::AnsweringDialogs dialogs;
    dialogs.yes = true;
    EXPECT_EQ(m.pressDefaults(dialogs), c.change) << c.size << " " << c.theme;
  }
}

}  // namespace
}  // namespace kelvaro::prefs
