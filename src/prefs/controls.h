#pragma once
// The controls of the preferences window as plain records: what each row
// shows and the state it is in. The window binds one widget to each part of
// a row; every rule of the window works on these records alone.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/setting_fields.h"

namespace kelvaro::prefs {

enum class Editor : uint8_t {
  List,         // drop-down list, selection only
  Check,        // check box without a text of its own
  Number,       // digits-only field with a unit list
  SliderSpin,   // slider with a spin box showing the same value
  ColorButton,  // swatch button and a read-only RRGGBB field
  Text,         // free text
  Date,         // date and time picker
};

// What the "..." button beside a row opens.
enum class Chooser : uint8_t { None, Font, ColorList, Image };

// Where a list's entries come from.
enum class ListSource : uint8_t {
  Keys,           // string-table keys; item data is the position
  Literal,        // texts written as they are
  Themes,         // the installed themes by display name
  InputFormats,   // item data is the position in the input format list
  OutputFormats,  // the same for the output format list
  Depths,         // "Auto" and the bit depths the sub-area's format allows
  Fonts,          // Watermark.fonts
  Colors,         // a colour list; item data is the colour value
};

// The picture before each entry of a list.
enum class EntryPicture : uint8_t { None, NewIcon, Swatch };

// How a slider shows its spin box's value.
enum class Coupling : uint8_t {
  Same,       // the value itself
  Offset100,  // the value + 100 (brightness and contrast)
  Gamma,      // hundredths; the spin's text shows two decimals
};

struct Range {
  int min = 0;
  int max = 0;
};

struct Entry {
  std::string text;
  int64_t data = 0;  // item data
  std::string id;    // the identifier of a theme entry
};

// Item data of the "Font Style:" and "Font Effect:" entries.
inline constexpr int64_t kBoldFlag = 1, kItalicFlag = 2;
inline constexpr int64_t kUnderlineFlag = 1, kStrikeOutFlag = 2;

// The line of a row that is never shown.
inline constexpr int kNoLine = -1;

struct Row {
  // Section and key name the row; they are the INI names of the settings
  // field it edits, which field points at (null for a row editing nothing).
  std::string_view section;
  std::string_view key;
  const SettingField* field = nullptr;
  std::string_view labelKey;
  std::string label;
  std::string tip;  // what the row does, over its label and editor; empty for none
  Editor editor = Editor::List;
  Chooser chooser = Chooser::None;
  int area = 0;  // index into PreferencesModel::areas()
  int line = 0;  // position in its area; the row lies at RowTop(line); kNoLine: never shown

  // List
  ListSource source = ListSource::Keys;
  EntryPicture picture = EntryPicture::None;
  std::vector<Entry> entries;
  int selected = -1;  // -1: no selection
  // The settings list a font or colour list shows ("Fonts", "Font Colors",
  // "Back Colors"); its "..." button adds to it.
  const SettingField* listField = nullptr;

  // Check
  bool checked = false;

  // The field's text (Number, Text, ColorButton) or the spin's text (SliderSpin).
  std::string text;

  // Number: the unit list; unitField is null when the unit is fixed. The
  // field takes whole numbers of numberRange only: the sign only where the
  // range goes below 0, and a finished edit is clamped into it.
  std::vector<std::string> units;
  int unit = -1;
  const SettingField* unitField = nullptr;
  Range numberRange;

  // SliderSpin
  Coupling coupling = Coupling::Same;
  Range sliderRange;
  Range spinRange;
  int slider = 0;
  int spin = 0;

  // Date: seconds since 1970 in local time
  int32_t date = 0;

  bool visible = true;
  bool enabled = true;
};

// A page, or a sub-area: a panel at (0, 40) inside its page below the page's
// first row, shown or hidden as a whole.
struct Area {
  int page = 0;
  std::string_view name;  // the page's key; a sub-area's format, or "solid", "text", "image"
  bool subArea = false;
  int innerWidth = 0;  // scrolled inner size; 0 when the area does not scroll
  int innerHeight = 0;
  bool visible = false;
};

// Where row number line of an area begins, in pixels from the area's top.
constexpr int RowTop(int line) { return 10 + 30 * line; }

}  // namespace kelvaro::prefs
