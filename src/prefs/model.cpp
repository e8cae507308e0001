/*
 * Keeps the preferences window's rows and areas as plain data between the settings and the
 * widgets. The constructor builds the pages, fills every row from the settings through the row's
 * field entry, and runs applyRules. Each edit method checks the row's editor kind, changes only
 * that row and reruns applyRules, so visibility and enabled states always follow the current
 * values. While editing, only the font and colour lists reach the settings, when choose appends a
 * new entry to them; pressOk writes every row back, and pressDefaults resets the settings after a
 * yes. Both report whether the icon size or theme changed.
 */
#include "prefs/model.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/formats.h"
#include "prefs/colors.h"
#include "prefs/pages.h"
#include "prefs/values.h"
#include "text/ascii.h"
#include "text/integer.h"

namespace kelvaro::prefs {

namespace {

// The whole number typed into a number field or a spin box.
int typedInteger(std::string_view text) { return text::ReadInteger(text, text::IntegerForm::Decimal); }

// What a number row's text stores: its whole number within the row's range.
int numberOf(const Row& row, std::string_view text) {
  // For a range of 1 to 100, typed "250" stores 100 and "-5" stores 1.
  return std::clamp(typedInteger(text), row.numberRange.min, row.numberRange.max);
}

// Settings fields through the field table: numbers widened to 64 bits,
// texts as they are. A row's editor decides which of the two it uses.
int64_t readInteger(const Settings& s, const SettingField& field) {
  // field.read is a variant of readers: a CodeRef is read through get, a reader returning an
  // integer is widened, and any other reader (text or float) yields 0.
  return std::visit(
      [&s](auto read) -> int64_t {
        if constexpr (std::is_same_v<decltype(read), CodeRef>) {
          return read.get(s);
        } else {
          const auto& value = read(s);
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_integral_v<T>) return value;
          else return 0;
        }
      },
      field.read);
}

std::string readText(const Settings& s, const SettingField& field) {
  // Only a reader returning a string reference yields text; any other reader gives an empty
  // string.
  if (const auto* read = std::get_if<const std::string& (*)(const Settings&)>(&field.read)) {
    return (*read)(s);
  }
  return {};
}

float readFloat(const Settings& s, const SettingField& field) {
  // Only a float reader yields a value (gamma is stored this way); any other reader gives 0.
  if (const auto* read = std::get_if<const float& (*)(const Settings&)>(&field.read)) {
    return (*read)(s);
  }
  return 0;
}

// Every value a control stores fits its field: list positions and -1, flags,
// spin values within their ranges, 32-bit numbers for 32-bit fields.
template <typename Value>
void store(Settings& s, const SettingField& field, const Value& value) {
  StoreField(field.field, s, value);
}

bool isRow(const Row& row, std::string_view section, std::string_view key) {
  // Both names must match: the key "Format" exists under both Input and Output.
  return row.section == section && row.key == key;
}

int clampTo(Range range, int64_t value) {
  // Clamps in 64 bits before narrowing, so a stored value beyond int range lands on a range end
  // instead of wrapping.
  return static_cast<int>(std::clamp<int64_t>(value, range.min, range.max));
}

// The slider position that shows spin value v.
int sliderFor(const Row& row, int v) { return row.coupling == Coupling::Offset100 ? v + 100 : v; }

std::string spinText(const Row& row) {
  return row.coupling == Coupling::Gamma ? GammaText(row.spin) : std::to_string(row.spin);
}

// The value and the slider, leaving the text as it is.
void setSpinValue(Row& row, int value) {
  // The spin is clamped to its own range first, then the slider is derived from it and clamped
  // again; with Offset100, spin -30 puts the slider at 70.
  row.spin = clampTo(row.spinRange, value);
  row.slider = clampTo(row.sliderRange, sliderFor(row, row.spin));
}

void setSpin(Row& row, int value) {
  // Used where the value comes from the settings or a step, so the text is rewritten to match;
  // typed text goes through setSpinValue alone, keeping what the user is typing.
  setSpinValue(row, value);
  row.text = spinText(row);
}

int typedSpinValue(const Row& row, std::string_view text) {
  return row.coupling == Coupling::Gamma ? GammaHundredths(text) : typedInteger(text);
}

int64_t styleData(const FontChoice& font) {
  // Matches the item data of the "Font Style:" entries: bold and italic together give 3.
  return (font.bold ? kBoldFlag : 0) | (font.italic ? kItalicFlag : 0);
}

}  // namespace

PreferencesSources ProgramSources(text::StringTable& strings, ThemeNames themes) {
  // Bundles the string table, the theme names and the engine's input and output format lists that
  // a model is built from.
  return PreferencesSources{strings, std::move(themes), engine::InputFormatList(),
                            engine::OutputFormatList()};
}

// openedIconSize_ keeps the size code as the window opened; iconSizeCode falls back to it when the
// size list has no selection.
PreferencesModel::PreferencesModel(Settings& settings, const PreferencesSources& sources,
                                   int& startPage)
    : settings_(settings),
      strings_(sources.strings),
      inputFormats_(sources.inputFormats),
      outputFormats_(sources.outputFormats),
      openedIconSize_(settings.Interface.uiSize) {
  PageLayout layout = BuildPages(strings_);
  rows_ = std::move(layout.rows);
  areas_ = std::move(layout.areas);
  title_ = strings_.LocalizedString("Preferences", "Title");
  for (std::string_view key : kPageKeys)
    pageNames_.push_back(strings_.LocalizedString("Preferences", key));
  if (startPage >= 0 && startPage < kPageCount) page_ = startPage;
  // fill must come before applyRules, which reads the rows' selections and check states to decide
  // what is shown and enabled.
  fill(sources);
  applyRules();
  // startPage is read and written: an index outside 0 to kPageCount-1 leaves page_ as it was, and
  // the caller's variable is left at 0 in every case.
  startPage = 0;
}

// Linear search by section and key; -1 when no row matches.
int PreferencesModel::find(std::string_view section, std::string_view key) const {
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (isRow(rows_[i], section, key)) return static_cast<int>(i);
  }
  return -1;
}

Row& PreferencesModel::at(std::string_view section, std::string_view key) {
  return at(find(section, key));
}

// Called once, from the constructor: the format, font, colour and theme entries are appended here
// onto the rows BuildPages made.
void PreferencesModel::fill(const PreferencesSources& sources) {
  const Settings& s = settings_;
  for (Row& row : rows_) {
    const SettingField* field = row.field;
    switch (row.editor) {
      case Editor::List:
        switch (row.source) {
          case ListSource::Keys: {
            // A row without a field starts at entry 0; a stored code outside the entries, such as
            // 7 for five entries, leaves the list unselected.
            const int64_t code = field ? readInteger(s, *field) : 0;
            const bool listed = code >= 0 && code < static_cast<int64_t>(row.entries.size());
            row.selected = listed ? static_cast<int>(code) : -1;
            break;
          }
          case ListSource::Literal:
            // A literal list always shows its first entry; pressOk stores "en" for it whatever is
            // selected.
            row.selected = 0;
            break;
          case ListSource::Themes:
            fillThemes(row, sources.themes);
            break;
          case ListSource::InputFormats:
          case ListSource::OutputFormats: {
            // Entries are the upper-cased format names with their position as data; the stored
            // name is compared exactly, the first match wins, and with none the first format is
            // selected.
            const bool in = row.source == ListSource::InputFormats;
            const std::vector<std::string>& formats = in ? inputFormats_ : outputFormats_;
            const std::string current = readText(s, *field);
            for (size_t i = 0; i < formats.size(); ++i) {
              row.entries.push_back({text::AsciiUpper(formats[i]), static_cast<int64_t>(i), {}});
              if (formats[i] == current && row.selected < 0) row.selected = static_cast<int>(i);
            }
            if (row.selected < 0 && !row.entries.empty()) row.selected = 0;
            break;
          }
          case ListSource::Depths: {
            const int64_t depth = readInteger(s, *field);
            row.selected = -1;
            for (size_t i = 0; i < row.entries.size(); ++i) {
              // No break: with duplicate depths the last entry wins, and an unlisted depth leaves
              // no selection.
              if (row.entries[i].data == depth) row.selected = static_cast<int>(i);
            }
            break;
          }
          case ListSource::Fonts: {
            // Seeding an empty list with the current font changes the settings themselves, not
            // only the row; the read below already sees the seeded list.
            if (settings_.Watermark.fonts.empty())
              settings_.Watermark.fonts = settings_.Watermark.font;
            const std::string current = readText(s, *field);
            for (std::string& name : ListParts(readText(s, *row.listField))) {
              row.entries.push_back({std::move(name), 0, {}});
            }
            // The current font is matched ignoring ASCII case; with no match the first entry stays
            // selected.
            row.selected = row.entries.empty() ? -1 : 0;
            for (size_t i = 0; i < row.entries.size(); ++i) {
              if (text::EqualsIgnoreAsciiCase(row.entries[i].text, current)) {
                row.selected = static_cast<int>(i);
                break;
              }
            }
            break;
          }
          case ListSource::Colors:
            fillColors(row, readText(s, *row.listField), readText(s, *field));
            break;
        }
        break;
      case Editor::Check:
        row.checked = readInteger(s, *field) != 0;
        break;
      case Editor::Number:
        // Clamped only for display; pressOk clamps the text again when storing. A fixed unit shows
        // entry 0, and a stored unit code outside the list shows none.
        row.text = std::to_string(
            std::clamp<int64_t>(readInteger(s, *field), row.numberRange.min, row.numberRange.max));
        if (row.unitField) {
          const int64_t code = readInteger(s, *row.unitField);
          const bool listed = code >= 0 && code < static_cast<int64_t>(row.units.size());
          row.unit = listed ? static_cast<int>(code) : -1;
        } else {
          row.unit = 0;
        }
        break;
      case Editor::SliderSpin:
        // Gamma is read as a float and turned into hundredths; other values are clamped in 64 bits
        // before setSpin clamps again.
        setSpin(row, row.coupling == Coupling::Gamma
                         ? GammaHundredthsOf(readFloat(s, *field))
                         : clampTo(row.spinRange, readInteger(s, *field)));
        break;
      case Editor::ColorButton:
        // Parsing and formatting again puts any stored text into the form the button shows.
        row.text = FormatColor(ParseColor(readText(s, *field)));
        break;
      case Editor::Text:
        row.text = readText(s, *field);
        break;
      case Editor::Date:
        row.date = static_cast<int32_t>(readInteger(s, *field));
        break;
    }
  }
}

void PreferencesModel::fillThemes(Row& row, const ThemeNames& themes) {
  std::vector<std::pair<std::string, std::string>> sorted(themes.begin(), themes.end());
  // A stable sort, so names that are equal ignoring ASCII case keep their input order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return text::AsciiLower(a.first) < text::AsciiLower(b.first);
  });
  row.selected = 0;
  for (auto& [id, name] : sorted) {
    // Nameless themes are left out; the stored theme id selects its entry, otherwise entry 0 stays
    // selected.
    if (name.empty()) continue;
    if (id == settings_.Interface.uiTheme) row.selected = static_cast<int>(row.entries.size());
    row.entries.push_back({name, 0, id});
  }
  // With no named theme, a single localized "None" entry with an empty id stands in, so
  // themeIdentifier then returns "".
  if (row.entries.empty())
    row.entries.push_back({strings_.LocalizedString("Preferences", "None"), 0, {}});
}

// Entries carry the parsed colour as data, and the current colour is matched by that value rather
// than by text; the first match wins, else entry 0.
void PreferencesModel::fillColors(Row& row, const std::string& list, const std::string& current) {
  for (const std::string& part : ListParts(list)) {
    row.entries.push_back({ColorName(strings_, part), ParseColor(part), {}});
  }
  row.selected = row.entries.empty() ? -1 : 0;
  const int64_t wanted = ParseColor(current);
  for (size_t i = 0; i < row.entries.size(); ++i) {
    if (row.entries[i].data == wanted) {
      row.selected = static_cast<int>(i);
      break;
    }
  }
}

// Shows only the sub-areas of page whose name equals the format chosen in that page's Format row;
// page 2 reads the Input row, any other page the Output row. With no selection, or a position
// outside the list, chosen stays empty.
void PreferencesModel::showSubArea(std::string_view formatKey, int page) {
  const Row& formatRow = at(page == 2 ? "Input" : "Output", formatKey);
  const std::vector<std::string>& formats = page == 2 ? inputFormats_ : outputFormats_;
  std::string_view chosen;
  if (formatRow.selected >= 0) {
    const auto position =
        static_cast<size_t>(formatRow.entries[static_cast<size_t>(formatRow.selected)].data);
    if (position < formats.size()) chosen = formats[position];
  }
  for (Area& area : areas_) {
    if (area.subArea && area.page == page) area.visible = area.name == chosen;
  }
}

void PreferencesModel::applyRules() {
  // This compares an area's index with page_, so the page areas must stand at indices 0 to
  // kPageCount-1 in page order.
  for (size_t i = 0; i < areas_.size(); ++i) {
    if (!areas_[i].subArea) areas_[i].visible = static_cast<int>(i) == page_;
  }
  showSubArea("Format", 2);
  showSubArea("Format", 3);

  // Positions of "RAW Load As": 1 or 2 enable the size fields, 4 or 5 the tone mapping; any other
  // position, and no selection (-1), disables both.
  const int rawLoadAs = at("Input", "RAW Load As").selected;
  const bool rawSize = rawLoadAs == 1 || rawLoadAs == 2;
  for (std::string_view key : {"RAW Header Size", "RAW Image Width", "RAW Image Height"}) {
    at("Input", key).enabled = rawSize;
  }
  at("Input", "RAW Tone Mapping").enabled = rawLoadAs == 4 || rawLoadAs == 5;

  // Unchecking only disables the governed rows: their values stay and pressOk still stores them.
  const bool rotation = at("Transform", "Do Image Rotation").checked;
  for (std::string_view key :
       {"Image Rotation Type", "Image Rotation", "Image Rotation Back Color"}) {
    at("Transform", key).enabled = rotation;
  }
  const bool resize = at("Transform", "Do Image Resize").checked;
  for (std::string_view key : {"Image Width", "Image Height", "Keep Aspect Ratio",
                               "Image Resize Type", "Image Resize Algorithm"}) {
    at("Transform", key).enabled = resize;
  }
  at("Adjustment", "Image Threshold").enabled = at("Adjustment", "Do Image Threshold").checked;
  at("Adjustment", "Image Dither Algorithm").enabled = at("Adjustment", "Do Image Dither").checked;

  // Do Frame entry 1 shows the solid area; Do Watermark entry 1 shows the text area and entry 2
  // the image area.
  const int frame = at("Frame", "Do Frame").selected;
  const int watermark = at("Watermark", "Do Watermark").selected;
  for (Area& area : areas_) {
    if (area.name == "solid") area.visible = frame == 1;
    if (area.name == "text") area.visible = watermark == 1;
    if (area.name == "image") area.visible = watermark == 2;
  }
  // The scale rows appear only for size entry 1, and File Timestamp entry 2 enables the custom
  // timestamp.
  at("Watermark", "Text Scale").visible = at("Watermark", "Text Size").selected == 1;
  at("Watermark", "Image Scale").visible = at("Watermark", "Image Size").selected == 1;
  at("Advanced", "Custom Timestamp").enabled = at("Advanced", "File Timestamp").selected == 2;
  // Without the metadata there is no location left to strip.
  at("Advanced", "Strip Location").enabled = !at("Advanced", "Strip Metadata").checked;
}

// Out-of-range indices are ignored; a valid one reruns applyRules so page and sub-area visibility
// follow.
void PreferencesModel::selectPage(int index) {
  if (index < 0 || index >= kPageCount) return;
  page_ = index;
  applyRules();
}

// entry -1 clears the selection; a wrong editor or an entry outside the list is ignored without
// rerunning the rules.
void PreferencesModel::select(int index, int entry) {
  Row& row = at(index);
  if (row.editor != Editor::List || entry < -1 || entry >= static_cast<int>(row.entries.size()))
    return;
  row.selected = entry;
  applyRules();
}

void PreferencesModel::selectUnit(int index, int unit) {
  Row& row = at(index);
  if (row.editor != Editor::Number || unit < -1 || unit >= static_cast<int>(row.units.size()))
    return;
  row.unit = unit;
  applyRules();
}

void PreferencesModel::setChecked(int index, bool checked) {
  Row& row = at(index);
  if (row.editor != Editor::Check) return;
  row.checked = checked;
  applyRules();
}

// Keeps the text exactly as typed, even out of range; finishText clamps a Number row when editing
// ends, and a Text row is only cleaned by pressOk.
void PreferencesModel::setText(int index, std::string text) {
  Row& row = at(index);
  if (row.editor != Editor::Number && row.editor != Editor::Text) return;
  row.text = std::move(text);
  applyRules();
}

void PreferencesModel::finishText(int index) {
  Row& row = at(index);
  if (row.editor != Editor::Number) return;
  // With a range of 0 to 100, "150" becomes "100".
  row.text = std::to_string(numberOf(row, row.text));
  applyRules();
}

void PreferencesModel::moveSlider(int index, int value) {
  Row& row = at(index);
  if (row.editor != Editor::SliderSpin) return;
  row.slider = clampTo(row.sliderRange, value);
  // Runs the coupling backwards: with Offset100, slider 70 gives spin -30; with Gamma the slider
  // position is the hundredths themselves.
  row.spin = row.coupling == Coupling::Offset100 ? row.slider - 100 : row.slider;
  row.text = row.coupling == Coupling::Gamma ? GammaText(row.spin) : std::to_string(row.spin);
  applyRules();
}

// The value follows the text at each keystroke while the text stays as typed; for a range of 0 to
// 100, typing "250" sets spin 100 but shows "250" until finishSpinText writes "100".
void PreferencesModel::typeSpinText(int index, std::string_view text) {
  Row& row = at(index);
  if (row.editor != Editor::SliderSpin) return;
  setSpinValue(row, typedSpinValue(row, text));
  row.text = std::string(text);
  applyRules();
}

void PreferencesModel::finishSpinText(int index) {
  Row& row = at(index);
  if (row.editor != Editor::SliderSpin) return;
  row.text = spinText(row);
  applyRules();
}

// Typing and finishing in one call, for a value set as a whole; applyRules runs twice.
void PreferencesModel::setSpinText(int index, std::string_view text) {
  typeSpinText(index, text);
  finishSpinText(index);
}

// The sum is formed in 64 bits before clamping; spin 98 stepped by 5 in a range of 0 to 100 gives
// 100 and the text "100".
void PreferencesModel::stepSpin(int index, int steps) {
  Row& row = at(index);
  if (row.editor != Editor::SliderSpin) return;
  // From the value the spin holds, typed or not: its text was read as typed.
  setSpin(row, clampTo(row.spinRange, int64_t{row.spin} + steps));
  applyRules();
}

void PreferencesModel::setDate(int index, int32_t date) {
  Row& row = at(index);
  if (row.editor != Editor::Date) return;
  row.date = date;
  applyRules();
}

// The colour button is chosen by editor and the other dialogs by the row's chooser; a row with
// neither opens nothing but still reruns applyRules.
void PreferencesModel::choose(int index, Dialogs& dialogs) {
  Row& row = at(index);
  if (row.editor == Editor::ColorButton) pressColorButton(row, dialogs);
  else if (row.chooser == Chooser::ColorList) pressColorList(row, dialogs);
  else if (row.chooser == Chooser::Font) pressFont(row, dialogs);
  else if (row.chooser == Chooser::Image) pressImage(row, dialogs);
  applyRules();
}

void PreferencesModel::pressColorButton(Row& row, Dialogs& dialogs) {
  const uint32_t current = ParseColor(row.text);
  const std::optional<uint32_t> chosen = dialogs.chooseColor(current);
  // The dialog's result is masked to 24 bits before comparing; the text changes only for a
  // different colour, and a cancel keeps it.
  if (chosen && (*chosen & 0xFFFFFFu) != current) row.text = FormatColor(*chosen);
}

// Starts the dialog from the selected entry's colour, or 0 with none; a colour not in the stored
// list is appended to the row and to the settings list at once, then selected by value.
void PreferencesModel::pressColorList(Row& row, Dialogs& dialogs) {
  const uint32_t initial =
      row.selected >= 0 ? static_cast<uint32_t>(row.entries[static_cast<size_t>(row.selected)].data)
                        : 0;
  const std::optional<uint32_t> chosen = dialogs.chooseColor(initial);
  if (!chosen) return;
  const uint32_t color = *chosen & 0xFFFFFFu;
  const std::string list = readText(settings_, *row.listField);
  const std::vector<std::string> parts = ListParts(list);
  const bool listed = std::any_of(parts.begin(), parts.end(), [color](const std::string& part) {
    return ParseColor(part) == color;
  });
  if (!listed) {
    const std::string colorText = FormatColor(color);
    row.entries.push_back({ColorName(strings_, colorText), color, {}});
    store(settings_, *row.listField, AppendToList(list, colorText));
  }
  for (size_t i = 0; i < row.entries.size(); ++i) {
    if (row.entries[i].data == color) {
      row.selected = static_cast<int>(i);
      break;
    }
  }
}

// Opens the font dialog on the selected name and the Font Size row's clamped number; commas are
// stripped from the chosen name, and a name left empty changes nothing.
void PreferencesModel::pressFont(Row& row, Dialogs& dialogs) {
  Row& size = at("Watermark", "Font Size");
  const std::string shown =
      row.selected >= 0 ? row.entries[static_cast<size_t>(row.selected)].text : "";
  const std::optional<FontChoice> chosen = dialogs.chooseFont(shown, numberOf(size, size.text));
  if (!chosen) return;
  std::string name = chosen->name;
  std::erase(name, ',');
  if (name.empty()) return;
  const std::string list = readText(settings_, *row.listField);
  const std::vector<std::string> parts = ListParts(list);
  // A name not already in the list, compared exactly, is appended to the row and to the settings
  // list; selection then takes the first entry equal to it ignoring ASCII case.
  if (std::find(parts.begin(), parts.end(), name) == parts.end()) {
    row.entries.push_back({name, 0, {}});
    store(settings_, *row.listField, AppendToList(list, name));
  }
  for (size_t i = 0; i < row.entries.size(); ++i) {
    if (text::EqualsIgnoreAsciiCase(row.entries[i].text, name)) {
      row.selected = static_cast<int>(i);
      break;
    }
  }
  // The dialog's size is clamped into the Font Size range: for a range of 1 to 500, a chosen 2000
  // gives "500".
  size.text = std::to_string(numberOf(size, std::to_string(chosen->size)));
  Row& style = at("Watermark", "Font Style");
  // Selects the style entry whose flags equal the dialog's bold and italic; with none equal, the
  // old selection stays.
  for (size_t i = 0; i < style.entries.size(); ++i) {
    if (style.entries[i].data == styleData(*chosen)) style.selected = static_cast<int>(i);
  }
}

void PreferencesModel::pressImage(Row& row, Dialogs& dialogs) {
  const std::optional<std::string> chosen = dialogs.chooseFile(
      strings_.LocalizedString("Dialog", "Select Watermark Image"),
      std::string(text::TrimSpaces(row.text)), WatermarkImageFilters(strings_),
      desktop::FilterNames::AsWritten);
  // A cancelled or empty result leaves the path text as it was.
  if (chosen && !chosen->empty()) row.text = *chosen;
}

int PreferencesModel::iconSizeCode() const {
  // A stored size the list does not offer (48 or 64 pixels) stays as it was.
  const Row& size = rows_.at(static_cast<size_t>(find("Interface", "UI Size")));
  return size.selected >= 0 ? size.selected : openedIconSize_;
}

// Returns the entry's id, not its display name; the "None" placeholder gives "".
std::string PreferencesModel::themeIdentifier() const {
  const Row& theme = rows_.at(static_cast<size_t>(find("Interface", "UI Theme")));
  return theme.selected >= 0 ? theme.entries[static_cast<size_t>(theme.selected)].id : "";
}

// A theme change outranks an icon-size change: when both differ the result is Theme.
ThemeChange PreferencesModel::themeChangeFor(int sizeCode, const std::string& theme) const {
  ThemeChange change = ThemeChange::None;
  if (sizeCode != settings_.Interface.uiSize) change = ThemeChange::IconSize;
  if (theme != settings_.Interface.uiTheme) change = ThemeChange::Theme;
  return change;
}

// The position in the output format list, read from the selected entry's data; -1 with no
// selection.
int PreferencesModel::outputFormatPosition() const {
  const Row& format = rows_.at(static_cast<size_t>(find("Output", "Format")));
  return format.selected >= 0
             ? static_cast<int>(format.entries[static_cast<size_t>(format.selected)].data)
             : -1;
}

ThemeChange PreferencesModel::pressOk() {
  Settings& s = settings_;
  const int sizeCode = iconSizeCode();
  const std::string theme = themeIdentifier();
  // Worked out before the two interface fields are overwritten; compared afterwards it would
  // always find no change.
  const ThemeChange change = themeChangeFor(sizeCode, theme);
  s.Interface.uiSize = sizeCode;
  s.Interface.uiTheme = theme;

  // The theme and size rows were stored above; Keep Subfolders and rows without a field are not
  // written here.
  for (const Row& row : rows_) {
    if (!row.field || row.source == ListSource::Themes || isRow(row, "Interface", "UI Size") ||
        isRow(row, "Advanced", "Keep Subfolders")) {
      continue;
    }
    const SettingField& field = *row.field;
    const Entry* entry =
        row.selected >= 0 ? &row.entries[static_cast<size_t>(row.selected)] : nullptr;
    switch (row.editor) {
      case Editor::List:
        switch (row.source) {
          case ListSource::Literal:
            store(s, field, std::string("en"));
            break;
          case ListSource::InputFormats:
          case ListSource::OutputFormats: {
            const auto& formats =
                row.source == ListSource::InputFormats ? inputFormats_ : outputFormats_;
            // A position outside the list leaves the stored format unchanged.
            if (entry && static_cast<size_t>(entry->data) < formats.size()) {
              store(s, field, formats[static_cast<size_t>(entry->data)]);
            }
            break;
          }
          case ListSource::Depths:
            // No selection stores depth 0.
            store(s, field, entry ? entry->data : 0);
            break;
          // Without a selection the font and colour fields keep their stored value.
          case ListSource::Fonts:
            if (entry) store(s, field, entry->text);
            break;
          case ListSource::Colors:
            if (entry) store(s, field, FormatColor(static_cast<uint32_t>(entry->data)));
            break;
          case ListSource::Keys:
          case ListSource::Themes:
            // Keys lists store the position, or -1 with no selection.
            store(s, field, row.selected);
            break;
        }
        break;
      case Editor::Check:
        store(s, field, row.checked ? 1 : 0);
        break;
      case Editor::Number:
        // Clamped again on storing, so an unfinished "150" in a range of 0 to 100 still stores
        // 100.
        store(s, field, numberOf(row, row.text));
        if (row.unitField) store(s, *row.unitField, row.unit);
        break;
      case Editor::SliderSpin:
        // Hundredths go back to a float: spin 150 stores 1.5.
        if (row.coupling == Coupling::Gamma) store(s, field, static_cast<float>(row.spin) / 100.0f);
        else store(s, field, row.spin);
        break;
      case Editor::ColorButton:
        store(s, field, FormatColor(ParseColor(row.text)));
        break;
      case Editor::Text:
        store(s, field, CleanFieldText(row.text));
        break;
      case Editor::Date:
        store(s, field, row.date);
        break;
    }
  }

  // Derived rather than edited: on whenever brightness, contrast, gamma or invert differs from
  // neutral; gamma 1.0 with the others 0 turns it off.
  ColorCorrectionSettings& a = s.Adjustment.correction;
  a.doImageColorCorrection =
      a.imageBrightness != 0 || a.imageContrast != 0 || a.imageGamma != 1.0f || a.imageInvert != 0;
  return change;
}

// nullopt when the answer is no, leaving the settings untouched; otherwise the rows' size and
// theme, read before ApplyDefaults, are compared with the defaulted settings.
std::optional<ThemeChange> PreferencesModel::pressDefaults(Dialogs& dialogs,
                                                           std::optional<DesktopSize> screen) {
  if (!dialogs.askYesNo(desktop::BoxIcon::Question, desktop::Preset::None,
                        strings_.LocalizedString("Msg", "Reset to Defaults"),
                        strings_.LocalizedString("Msg", "Ask reset to defaults"))) {
    return std::nullopt;
  }
  const int sizeCode = iconSizeCode();
  const std::string theme = themeIdentifier();
  ApplyDefaults(settings_, false, screen);
  return themeChangeFor(sizeCode, theme);
}

// The first filter collects every type's patterns,
// "*.jpg;*.jpeg;*.jpe;*.jif;*.png;*.bmp;*.rle;*.dib", followed by each type and a final "*.*"
// filter; the type names are not localized.
std::vector<FileFilter> WatermarkImageFilters(text::StringTable& strings) {
  const FileFilter types[] = {
      {"JPEG File", "*.jpg;*.jpeg;*.jpe;*.jif"},
      {"Portable Network Graphics", "*.png"},
      {"Windows or OS/2 Bitmap", "*.bmp;*.rle;*.dib"},
  };
  std::vector<FileFilter> filters{{strings.LocalizedString("Dialog", "All Supported Files"), ""}};
  for (const FileFilter& type : types) {
    // The separator goes in only once patterns is non-empty, so the list has no leading ';'.
    if (!filters[0].patterns.empty()) filters[0].patterns += ';';
    filters[0].patterns += type.patterns;
    filters.push_back(type);
  }
  filters.push_back({strings.LocalizedString("Dialog", "All Files") + " (*.*)", "*.*"});
  return filters;
}

}  // namespace kelvaro::prefs
