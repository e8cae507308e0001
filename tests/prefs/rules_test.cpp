// What the controls do while the window is open: pages, visibility and
// enabling rules, and the coupling of each slider with its spin box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prefs_fixture.h"

namespace kelvaro::prefs {
namespace {

using namespace testing;

// The first nine areas are read by index as the nine pages in order, so this relies on that
// layout; after selecting page 7 exactly one of them is visible.
TEST(Rules, PageTreeShowsOnePageAndItsHeading) {
  Settings s = DefaultSettings();
  PreferencesModel m = Open(s);
  m.selectPage(7);
  EXPECT_EQ(m.heading(), "Watermark");
  for (int page = 0; page < 9; ++page) EXPECT_EQ(m.areas()[page].visible, page == 7) << page;
  // -1 and 9 lie just outside the nine pages; selecting either must leave page 7 and its heading
  // exactly as they were, not clear or wrap the selection.
  for (int invalid : {-1, 9}) {
    m.selectPage(invalid);
    EXPECT_EQ(m.page(), 7);
    EXPECT_EQ(m.heading(), "Watermark");
  }
}

// A check box that enables rows exactly while it is ticked, and rows it
// must leave alone.
struct Switch {
  const char* section;
  const char* box;
  // Rows whose enabled flag must equal the box's ticked state after every change.
  std::vector<const char*> switched;
  // Rows whose enabled flag must keep whatever value opening gave them, whichever way the box
  // goes.
  std::vector<const char*> untouched;
};

TEST(Rules, CheckBoxesEnableTheirRowsExactlyWhileTicked) {
  const Switch switches[] = {
      {"Transform", "Do Image Resize",
       {"Image Width", "Image Height", "Keep Aspect Ratio", "Image Resize Type",
        "Image Resize Algorithm"},
       {"Do Image Flip Horizontal", "Do Image Flip Vertical", "Image Rotation"}},
      {"Transform", "Do Image Rotation",
       {"Image Rotation Type", "Image Rotation", "Image Rotation Back Color"},
       {"Image Width", "Do Image Flip Vertical"}},
      {"Adjustment", "Do Image Threshold", {"Image Threshold"}, {"Image Dither Algorithm"}},
      {"Adjustment", "Do Image Dither", {"Image Dither Algorithm"}, {"Image Threshold"}},
  };
  // Each switch gets a fresh record and model, so one box's ticking cannot leak into the next
  // case's rows.
  for (const Switch& sw : switches) {
    Settings s = DefaultSettings();
    PreferencesModel m = Open(s);
    const int box = RowOf(m, sw.section, sw.box);
    std::vector<bool> before;
    // The untouched rows are sampled before any tick because their expected state is whatever the
    // defaults produced, not a fixed true or false.
    for (const char* key : sw.untouched) before.push_back(Of(m, sw.section, key).enabled);
    // Ticking, unticking and ticking again checks that the rule runs in both directions and on
    // repeat, not only on the first change.
    for (bool ticked : {true, false, true}) {
      m.setChecked(box, ticked);
      for (const char* key : sw.switched) {
        EXPECT_EQ(Of(m, sw.section, key).enabled, ticked) << sw.box << " -> " << key;
      }
      for (size_t i = 0; i < sw.untouched.size(); ++i) {
        EXPECT_EQ(Of(m, sw.section, sw.untouched[i]).enabled, before[i])
            << sw.box << " -> " << sw.untouched[i];
      }
    }
  }
}

// Without the metadata there is no location to strip: the row stays as it
// was set, greyed out, and is stored as it shows.
TEST(Rules, StripMetadataGreysOutStripLocation) {
  Settings s = DefaultSettings();
  s.Advanced.stripLocation = 1;
  // Both flags set: the location row opens disabled but still ticked, since greying it does not
  // clear its value.
  s.Advanced.stripMetadata = 1;
  PreferencesModel m = Open(s);
  EXPECT_FALSE(Of(m, "Advanced", "Strip Location").enabled);
  EXPECT_TRUE(Of(m, "Advanced", "Strip Location").checked);
  m.setChecked(RowOf(m, "Advanced", "Strip Metadata"), false);
  EXPECT_TRUE(Of(m, "Advanced", "Strip Location").enabled);
  m.setChecked(RowOf(m, "Advanced", "Strip Metadata"), true);
  EXPECT_FALSE(Of(m, "Advanced", "Strip Location").enabled);
  // OK stores the greyed row's value as shown, 1, alongside metadata 1; a disabled row is not
  // written as 0.
  m.pressOk();
  EXPECT_EQ(s.Advanced.stripLocation, 1);
  EXPECT_EQ(s.Advanced.stripMetadata, 1);
}

// No control is touched here, so every enabled and visible flag checked below must come from the
// rules run while opening.
TEST(Rules, OpeningAppliesTheRulesToTheStoredValues) {
  Settings s = DefaultSettings();
  s.Transform.resize.doImageResize = 1;
  s.Adjustment.threshold.doImageThreshold = 1;
  s.Advanced.fileTimestamp = FileTimestamp::Custom;
  s.Frame.doFrame = FrameType::Solid;
  s.Watermark.doWatermark = WatermarkType::Image;
  // Code 4 is one of the tone-mapping codes (4 and 5 in the next test), so tone mapping opens
  // enabled and the size rows disabled.
  s.Input.rawLoadAs = 4;
  const PreferencesModel m = Open(s);
  EXPECT_TRUE(Of(m, "Transform", "Image Height").enabled);
  // Rotation is left at its default, under which its rows open disabled even though resize is on.
  EXPECT_FALSE(Of(m, "Transform", "Image Rotation Type").enabled);
  EXPECT_TRUE(Of(m, "Adjustment", "Image Threshold").enabled);
  EXPECT_FALSE(Of(m, "Adjustment", "Image Dither Algorithm").enabled);
  EXPECT_TRUE(Of(m, "Advanced", "Custom Timestamp").enabled);
  // Frame sub-areas sit on page 6 and watermark sub-areas on page 7, as in the sub-area test
  // below.
  EXPECT_TRUE(AreaNamed(m, 6, "solid").visible);
  EXPECT_TRUE(AreaNamed(m, 7, "image").visible);
  EXPECT_FALSE(AreaNamed(m, 7, "text").visible);
  EXPECT_TRUE(Of(m, "Input", "RAW Tone Mapping").enabled);
  EXPECT_FALSE(Of(m, "Input", "RAW Header Size").enabled);
}

// Codes 1 and 2 enable the three size rows, 4 and 5 enable tone mapping, and 0, 3 and -1 (no
// entry) enable neither.
TEST(Rules, RawLoadAsEnablesEitherTheSizeRowsOrToneMapping) {
  struct Case { int code; bool sizes; bool toneMapping; };
  const Case cases[] = {{0, false, false}, {1, true, false}, {2, true, false}, {3, false, false},
                        {4, false, true},  {5, false, true}, {-1, false, false}};
  Settings s = DefaultSettings();
  // One model serves every case, so each select must also disable what the previous code enabled,
  // e.g. going from 2 to 3 turns the size rows off.
  PreferencesModel m = Open(s);
  const int loadAs = RowOf(m, "Input", "RAW Load As");
  for (const Case& c : cases) {
    m.select(loadAs, c.code);
    for (const char* key : {"RAW Header Size", "RAW Image Width", "RAW Image Height"}) {
      EXPECT_EQ(Of(m, "Input", key).enabled, c.sizes) << c.code << " " << key;
    }
    EXPECT_EQ(Of(m, "Input", "RAW Tone Mapping").enabled, c.toneMapping) << c.code;
  }
}

TEST(Rules, ListsShowTheirSubAreas) {
  struct Case {
    const char* section;
    const char* key;
    int code;
    int page;
    std::vector<const char*> shown;  // every other sub-area of the page is hidden
  };
  const Case cases[] = {
      {"Frame", "Do Frame", 1, 6, {"solid"}},
      {"Frame", "Do Frame", 0, 6, {}},
      {"Watermark", "Do Watermark", 1, 7, {"text"}},
      {"Watermark", "Do Watermark", 2, 7, {"image"}},
      {"Watermark", "Do Watermark", 0, 7, {}},
      {"Watermark", "Do Watermark", -1, 7, {}},
      // Positions in the test's format lists: jpg, raw, gif and psd, png.
      {"Input", "Format", 1, 2, {"raw"}},
      {"Input", "Format", 2, 2, {"gif"}},
      {"Input", "Format", 0, 2, {}},
      {"Output", "Format", 1, 3, {"png"}},
      {"Output", "Format", 0, 3, {"psd"}},
  };
  Settings s = DefaultSettings();
  // The format lists passed in set what the Format rows offer, so the codes below are positions in
  // these vectors.
  PreferencesModel m =
      Open(s, {.inputFormats = {"jpg", "raw", "gif"}, .outputFormats = {"psd", "png"}});
  for (const Case& c : cases) {
    m.select(RowOf(m, c.section, c.key), c.code);
    for (const Area& area : m.areas()) {
      // Only sub-areas of the case's page are judged; page areas and other pages' sub-areas are
      // skipped.
      if (!area.subArea || area.page != c.page) continue;
      // Visible exactly when the name is listed in shown; an empty shown therefore demands every
      // sub-area of that page hidden, as for code 0 or -1.
      const bool expected = std::find(c.shown.begin(), c.shown.end(), area.name) != c.shown.end();
      EXPECT_EQ(area.visible, expected) << c.key << "=" << c.code << ": " << area.name;
    }
  }
}

TEST(Rules, TheProgramsOwnListsShowOnlyThePsdSubArea) {
  Settings s = DefaultSettings();
  int startPage = 0;
  // Built with ProgramSources instead of Open, so the format lists are the program's own rather
  // than the test's.
  const PreferencesModel m(s, ProgramSources(Strings(), kTwoThemes), startPage);
  int shown = 0;
  // Each bool adds 0 or 1, counting visible sub-areas across every page; with default settings the
  // count must be exactly 1.
  for (const Area& area : m.areas()) shown += area.subArea && area.visible;
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(AreaNamed(m, 3, "psd").visible);
}

TEST(Rules, ScaleRowsAndCustomTimestampFollowTheirLists) {
  Settings s = DefaultSettings();
  PreferencesModel m = Open(s);
  const int timestamp = RowOf(m, "Advanced", "File Timestamp");
  for (int code : {0, 1, 2, -1}) {
    // Only code 2 enables the custom timestamp row; -1, no entry, leaves it disabled like 0 and 1.
    m.select(timestamp, code);
    EXPECT_EQ(Of(m, "Advanced", "Custom Timestamp").enabled, code == 2) << code;
  }
  m.select(RowOf(m, "Watermark", "Text Size"), 0);
  EXPECT_FALSE(Of(m, "Watermark", "Text Scale").visible);
  // A selection outside the list changes nothing.
  m.select(RowOf(m, "Watermark", "Text Size"), 1);
  // Both checks staying as after selecting 0 show the out-of-range select neither moved the
  // selection nor re-ran the visibility rule.
  EXPECT_EQ(Of(m, "Watermark", "Text Size").selected, 0);
  EXPECT_FALSE(Of(m, "Watermark", "Text Scale").visible);
}

// Brightness and contrast spins run -100..100 with slider = spin + 100 (-20 gives 80); threshold
// runs 0..255 with slider = spin; gamma is held in hundredths 1..999 and shown with two decimals,
// so "1.5" gives 150 and "1.50". Text with no number gives 0 for contrast and the minimum 1 for
// gamma, and leading spaces or a trailing % are ignored.
TEST(SliderSpin, SpinTextsAreClampedAndMoveTheSlider) {
  struct Case {
    const char* key;
    const char* typed;
    int spin;
    int slider;
    const char* text;
  };
  const Case cases[] = {
      {"Image Brightness", "150", 100, 200, "100"},
      {"Image Brightness", "-20", -20, 80, "-20"},
      {"Image Brightness", "-300", -100, 0, "-100"},
      {"Image Contrast", " 35%", 35, 135, "35"},
      {"Image Contrast", "abc", 0, 100, "0"},
      {"Image Threshold", "300", 255, 255, "255"},
      {"Image Threshold", "-1", 0, 0, "0"},
      {"Image Gamma", "1.5", 150, 150, "1.50"},
      {"Image Gamma", "letters", 1, 1, "0.01"},
      {"Image Gamma", "12", 999, 999, "9.99"},
      {"Image Gamma", "0.704", 70, 70, "0.70"},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    PreferencesModel m = Open(s);
    const int row = RowOf(m, "Adjustment", c.key);
    m.setSpinText(row, c.typed);
    EXPECT_EQ(m.row(row).spin, c.spin) << c.key << " " << c.typed;
    EXPECT_EQ(m.row(row).slider, c.slider) << c.key << " " << c.typed;
    EXPECT_EQ(m.row(row).text, c.text) << c.key << " " << c.typed;
  }
}

// Slider positions past a row's range, like 361 for rotation or 101 for JPG quality, are clamped
// into the spin's range; slider 80 on brightness maps back to -20 through the +100 offset.
TEST(SliderSpin, SlidersSetTheSpin) {
  struct Case {
    const char* section;
    const char* key;
    int moved;
    int spin;
    const char* text;
  };
  const Case cases[] = {
      {"Adjustment", "Image Brightness", 80, -20, "-20"},
      {"Adjustment", "Image Contrast", 200, 100, "100"},
      {"Adjustment", "Image Gamma", 150, 150, "1.50"},
      {"Adjustment", "Image Gamma", 0, 1, "0.01"},
      {"Transform", "Image Rotation", 361, 360, "360"},
      {"Frame", "Solid Opacity", 0, 1, "1"},
      {"Advanced", "Out Folders Number", 25, 25, "25"},
      {"Output", "JPG Quality", 101, 100, "100"},
      {"Watermark", "Text Scale", 150, 150, "150"},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    PreferencesModel m = Open(s);
    const int row = RowOf(m, c.section, c.key);
    m.moveSlider(row, c.moved);
    EXPECT_EQ(m.row(row).spin, c.spin) << c.key << " " << c.moved;
    EXPECT_EQ(m.row(row).text, c.text) << c.key << " " << c.moved;
  }
}

// One arrow step is one unit of the spin: a hundredth for gamma, 1 elsewhere; at either end the
// value stays put, e.g. brightness 100 stays 100 with slider 200.
TEST(SliderSpin, ArrowsStepByOneWithinTheRange) {
  struct Case {
    const char* key;
    const char* start;
    int steps;
    const char* text;
    int slider;
  };
  const Case cases[] = {
      {"Image Gamma", "1.50", 1, "1.51", 151},
      {"Image Gamma", "0.01", -1, "0.01", 1},
      {"Image Gamma", "9.99", 1, "9.99", 999},
      {"Image Brightness", "100", 1, "100", 200},
      {"Image Brightness", "-5", -1, "-6", 94},
      {"Image Threshold", "0", -1, "0", 0},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    PreferencesModel m = Open(s);
    const int row = RowOf(m, "Adjustment", c.key);
    // The start value is set first so every step begins from a known point instead of the default.
    m.setSpinText(row, c.start);
    m.stepSpin(row, c.steps);
    EXPECT_EQ(m.row(row).text, c.text) << c.key << " " << c.start;
    EXPECT_EQ(m.row(row).slider, c.slider) << c.key << " " << c.start;
  }
}

TEST(SliderSpin, TypedTextTakesEffectAsItIsTyped) {
  // Typing 50 into Brightness and then pressing Up gives 51, not 1; gamma
  // 1.5 then Up gives 1.51. The slider follows every keystroke; the text
  // stays as typed until the edit ends, when it is clamped and rewritten.
  struct Case {
    const char* key;
    std::vector<const char*> keystrokes;  // the text after each key
    int spin;
    int slider;
    const char* finished;  // the text once the edit has ended
    int stepped;           // the spin after one Up from there
  };
  const Case cases[] = {
      {"Image Brightness", {"5", "50"}, 50, 150, "50", 51},
      {"Image Brightness", {"-", "-2", "-20"}, -20, 80, "-20", -19},
      {"Image Brightness", {"1", "15", "150"}, 100, 200, "100", 100},
      {"Image Gamma", {"1", "1.", "1.5"}, 150, 150, "1.50", 151},
      {"Image Gamma", {"2", "20"}, 999, 999, "9.99", 999},
      {"Image Threshold", {"9", "99"}, 99, 99, "99", 100},
  };
  for (const Case& c : cases) {
    // Labels each failure with the key and the last text typed.
    SCOPED_TRACE(std::string(c.key) + " " + c.keystrokes.back());
    Settings s = DefaultSettings();
    PreferencesModel m = Open(s);
    const int row = RowOf(m, "Adjustment", c.key);
    for (const char* text : c.keystrokes) {
      m.typeSpinText(row, text);
      // The shown text is exactly what was typed, even "-", "1." or an out-of-range "150", while
      // the edit is open.
      EXPECT_EQ(m.row(row).text, text);
    }
    EXPECT_EQ(m.row(row).spin, c.spin);
    EXPECT_EQ(m.row(row).slider, c.slider);
    // An arrow straight after typing steps from the typed value.
    PreferencesModel arrows = Open(s);
    for (const char* text : c.keystrokes) arrows.typeSpinText(row, text);
    arrows.stepSpin(row, 1);
    EXPECT_EQ(arrows.row(row).spin, c.stepped);
    // Finishing only rewrites the text, e.g. "150" becomes "100"; the spin was already clamped
    // while typing and must not change.
    m.finishSpinText(row);
    EXPECT_EQ(m.row(row).text, c.finished);
    EXPECT_EQ(m.row(row).spin, c.spin);
  }
}

TEST(SliderSpin, TypedTextIsStoredByOkWithoutFinishingTheEdit) {
  Settings s = DefaultSettings();
  PreferencesModel m = Open(s);
  m.typeSpinText(RowOf(m, "Adjustment", "Image Brightness"), "50");
  m.typeSpinText(RowOf(m, "Adjustment", "Image Gamma"), "1.5");
  // OK is pressed while both edits are still open; the typed values must reach the record without
  // finishSpinText.
  m.pressOk();
  EXPECT_EQ(s.Adjustment.correction.imageBrightness, 50);
  // Gamma spin 150 in hundredths comes back as 1.5.
  EXPECT_EQ(s.Adjustment.correction.imageGamma, 1.5f);
}

}  // namespace
}  // namespace kelvaro::prefs
