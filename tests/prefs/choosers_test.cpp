// The colour button, the "..." buttons of the font and colour lists and of
// the watermark image, with the dialogs answered by the test.
#include <gtest/gtest.h>

#include "prefs_fixture.h"

namespace kelvaro::prefs {
namespace {

using namespace testing;

// The dialog opens at the stored colour, and the row text takes the chosen one as upper-case hex.
// A cancelled dialog (nullopt) leaves the text as stored. A stored text that does not parse still
// opens the dialog and takes the choice.
TEST(ColorButton, TakesADifferentColourAndIgnoresCancelAndTheSameOne) {
  struct Case {
    const char* stored;
    std::optional<uint32_t> chosen;
    const char* shown;
  };
  const Case cases[] = {
      {"000000", ParseColor("FF8000"), "FF8000"},
      {"ff8000", ParseColor("FF8000"), "FF8000"},  // the same colour: nothing changes
      {"123456", std::nullopt, "123456"},
      {"bad", ParseColor("00FF00"), "00FF00"},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.Frame.solidBottomColor = c.stored;
    PreferencesModel m = Open(s);
    support::AnsweringDialogs dialogs;
    dialogs.color = c.chosen;
    const int row = RowOf(m, "Frame", "Solid Bottom Color");
    m.choose(row, dialogs);
    ASSERT_EQ(dialogs.colorAsked.size(), 1u);
    EXPECT_EQ(dialogs.colorAsked[0], ParseColor(c.stored)) << c.stored;
    EXPECT_EQ(m.row(row).text, c.shown) << c.stored;
    EXPECT_EQ(s.Frame.solidBottomColor, c.stored) << "stored only by OK";
  }
}

// The default font colour list has nine entries, with FFFFFF at index 1. A listed choice such as
// FFFF00 only moves the selection, to 4. An unlisted one is appended as entry 9, named by its hex,
// and written into fontColors straight away.
TEST(ColorList, AListedColourIsSelectedAndANewOneAddedAndNamed) {
  struct Case {
    std::optional<uint32_t> chosen;
    size_t entries;
    int selected;
    const char* lastName;
    const char* listAfter;
  };
  const std::string defaults = kDefaultColorList;
  const Case cases[] = {
      {ParseColor("FFFF00"), 9, 4, "Violet", kDefaultColorList},
      {ParseColor("123456"), 10, 9, "Color #123456", "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,"
                                                     "00FFFF,0000FF,8000FF,123456"},
      {std::nullopt, 9, 1, "Violet", kDefaultColorList},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();  // font colour FFFFFF: entry 1
    PreferencesModel m = Open(s);
    support::AnsweringDialogs dialogs;
    dialogs.color = c.chosen;
    const int row = RowOf(m, "Watermark", "Font Color");
    m.choose(row, dialogs);
    // The dialog always starts from the row's current colour, FFFFFF, whatever the answer.
    EXPECT_EQ(dialogs.colorAsked, std::vector<uint32_t>{0xFFFFFFu});
    EXPECT_EQ(m.row(row).entries.size(), c.entries);
    EXPECT_EQ(m.row(row).selected, c.selected);
    EXPECT_EQ(m.row(row).entries.back().text, c.lastName);
    EXPECT_EQ(s.Watermark.fontColors, c.listAfter) << "stored at once";
    EXPECT_EQ(s.Watermark.backColors, defaults) << "the other list stays";
  }
}

// A colour added to the list is written to the setting at once, so closing the model without OK
// keeps it; the chosen back colour itself is not stored.
TEST(ColorList, ANewColourStaysInTheListAfterCancel) {
  Settings s = DefaultSettings();
  s.Watermark.backColors = "000000, ff8000";
  {
    PreferencesModel m = Open(s);
    support::AnsweringDialogs dialogs;
    dialogs.color = ParseColor("FF8000");  // listed in lower case: found, not added
    m.choose(RowOf(m, "Watermark", "Back Color"), dialogs);
    EXPECT_EQ(Of(m, "Watermark", "Back Color").selected, 1);
    dialogs.color = ParseColor("804000");
    m.choose(RowOf(m, "Watermark", "Back Color"), dialogs);
    // 804000 is named Brown although the default list has no such entry, so naming covers more
    // colours than the listed ones.
    EXPECT_EQ(Of(m, "Watermark", "Back Color").entries.back().text, "Brown");
  }  // closed without OK
  // The new colour is appended with a bare comma after the list text as written, with its spaces
  // and lower case kept.
  EXPECT_EQ(s.Watermark.backColors, "000000, ff8000,804000");
  EXPECT_EQ(s.Watermark.backColor, "000000");
  // With an empty list the dialog starts at 0 (black), and the first colour is stored alone, with
  // no leading comma, and selected.
  Settings empty = DefaultSettings();
  empty.Watermark.fontColors = "";
  PreferencesModel m = Open(empty);
  support::AnsweringDialogs dialogs;
  dialogs.color = ParseColor("FF0000");
  m.choose(RowOf(m, "Watermark", "Font Color"), dialogs);
  EXPECT_EQ(dialogs.colorAsked, std::vector<uint32_t>{0u});
  EXPECT_EQ(empty.Watermark.fontColors, "FF0000");
  EXPECT_EQ(Of(m, "Watermark", "Font Color").selected, 0);
}

// The dialog opens with the current font and size, Verdana at 16. A new name is appended to the
// list and stored in fonts at once, with its commas dropped. The size and style rows take the
// choice, while the font setting waits for OK.
TEST(FontChooser, AddsNewNamesWithoutCommasAndTakesSizeAndStyle) {
  struct Case {
    FontChoice chosen;
    std::vector<std::string> shown;
    int selected;
    const char* fontsAfter;
    int style;
  };
  // The style index is 1 for bold, 2 for italic and 3 for both, the order of the Font Style
  // entries.
  const Case cases[] = {
      {{"Tahoma", 20, true, false}, {"Arial", "Tahoma", "Verdana"}, 1, "Arial,Tahoma,Verdana", 1},
      {{"Noto Sans, Bold", 9, true, true},
       {"Arial", "Tahoma", "Verdana", "Noto Sans Bold"}, 3,
       "Arial,Tahoma,Verdana,Noto Sans Bold", 3},
      // Another spelling is a new part of the list; the list selects the first match.
      {{"arial", 14, false, true}, {"Arial", "Tahoma", "Verdana", "arial"}, 0,
       "Arial,Tahoma,Verdana,arial", 2},
  };
  for (const Case& c : cases) {
    Settings s = DefaultSettings();
    s.Watermark.fontSize = 16;
    s.Watermark.font = "Verdana";
    PreferencesModel m = Open(s);
    support::AnsweringDialogs dialogs;
    dialogs.font = c.chosen;
    m.choose(RowOf(m, "Watermark", "Font"), dialogs);
    EXPECT_EQ(dialogs.fontName, "Verdana");
    EXPECT_EQ(dialogs.fontSize, 16);
    const Row& font = Of(m, "Watermark", "Font");
    std::vector<std::string> shown;
    for (const Entry& e : font.entries) shown.push_back(e.text);
    EXPECT_EQ(shown, c.shown) << c.chosen.name;
    EXPECT_EQ(font.selected, c.selected) << c.chosen.name;
    EXPECT_EQ(s.Watermark.fonts, c.fontsAfter) << c.chosen.name;
    EXPECT_EQ(Of(m, "Watermark", "Font Size").text, std::to_string(c.chosen.size));
    EXPECT_EQ(Of(m, "Watermark", "Font Style").selected, c.style) << c.chosen.name;
    EXPECT_EQ(s.Watermark.font, "Verdana") << "stored only by OK";
  }
}

// A dialog left unanswered counts as cancel: the list keeps its three defaults, the size its
// default 14, and the style its Italic entry at index 2.
TEST(FontChooser, CancelChangesNothing) {
  Settings s = DefaultSettings();
  s.Watermark.fontStyle = FontStyle::Italic;
  PreferencesModel m = Open(s);
  support::AnsweringDialogs dialogs;
  m.choose(RowOf(m, "Watermark", "Font"), dialogs);
  EXPECT_EQ(Of(m, "Watermark", "Font").entries.size(), 3u);
  EXPECT_EQ(Of(m, "Watermark", "Font Size").text, "14");
  EXPECT_EQ(Of(m, "Watermark", "Font Style").selected, 2);
  EXPECT_EQ(s.Watermark.fonts, "Arial,Tahoma,Verdana");
}

// Cancelling leaves the field as typed, spaces and all. The dialog still gets its title and the
// trimmed path as its starting point.
TEST(ImageChooser, StartsFromTheTrimmedFieldAndOffersTheImageTypes) {
  Settings s = DefaultSettings();
  s.Watermark.image = "  /photos/mark.png ";
  PreferencesModel m = Open(s);
  support::AnsweringDialogs dialogs;
  const int row = RowOf(m, "Watermark", "Image");
  m.choose(row, dialogs);  // cancelled
  EXPECT_EQ(m.row(row).text, "  /photos/mark.png ");
  EXPECT_EQ(dialogs.fileTitle, "Select Watermark Image");
  EXPECT_EQ(dialogs.fileInitial, "/photos/mark.png");
  // The list shows the names as they are written, "(*.*)" of the last one too.
  EXPECT_EQ(dialogs.filterNames, desktop::FilterNames::AsWritten);
  ASSERT_EQ(dialogs.filters.size(), 5u);
  const std::pair<const char*, const char*> expected[] = {
      {"All Supported Files", "*.jpg;*.jpeg;*.jpe;*.jif;*.png;*.bmp;*.rle;*.dib"},
      {"JPEG File", "*.jpg;*.jpeg;*.jpe;*.jif"},
      {"Portable Network Graphics", "*.png"},
      {"Windows or OS/2 Bitmap", "*.bmp;*.rle;*.dib"},
      {"All Files (*.*)", "*.*"},
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(dialogs.filters[i].name, expected[i].first);
    EXPECT_EQ(dialogs.filters[i].patterns, expected[i].second);
  }
  // A chosen file replaces the field text exactly as given.
  dialogs.file = "/other/logo.bmp";
  m.choose(row, dialogs);
  EXPECT_EQ(m.row(row).text, "/other/logo.bmp");
}

}  // namespace
}  // namespace kelvaro::prefs
