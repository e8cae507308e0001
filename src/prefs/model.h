#pragma once
// The preferences window without widgets: the rows of its nine pages filled
// from Settings, the rules that show, hide, enable and couple them while the
// user edits, the choosers, and what OK and Defaults store.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/dialogs.h"
#include "prefs/controls.h"
#include "settings/settings.h"
#include "text/string_table.h"

namespace kelvaro::prefs {

// The choosers and the Defaults question go through the window's dialogs.
using desktop::Dialogs;
using desktop::FileFilter;
using desktop::FontChoice;

// Theme identifier -> display name, as the theme scan lists them.
using ThemeNames = std::map<std::string, std::string>;

// What opening reads besides Settings.
struct PreferencesSources {
  text::StringTable& strings;
  ThemeNames themes;
  std::vector<std::string> inputFormats;  // extensions in their list's order
  std::vector<std::string> outputFormats;
};

// The program's own format lists.
PreferencesSources ProgramSources(text::StringTable& strings, ThemeNames themes);

// What the main window must rebuild after OK or Defaults.
enum class ThemeChange { None = 0, Theme = 1, IconSize = 2 };

class PreferencesModel {
 public:
  // Opens the window on settings: every row built and filled, the rules
  // applied, and page startPage shown; startPage then goes back to 0. An
  // empty Watermark.fonts takes Watermark.font here. The model keeps
  // settings: the "..." buttons add fonts and colours to it at once, and OK
  // and Defaults store into it.
  PreferencesModel(Settings& settings, const PreferencesSources& sources, int& startPage);

  const std::vector<Row>& rows() const { return rows_; }
  const std::vector<Area>& areas() const { return areas_; }
  const Row& row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  // The row that edits section/key (INI names), or -1.
  int find(std::string_view section, std::string_view key) const;

  int page() const { return page_; }
  // The tree's items, and the heading of the page shown.
  const std::vector<std::string>& pageNames() const { return pageNames_; }
  const std::string& heading() const { return pageNames_[static_cast<size_t>(page_)]; }
  const std::string& title() const { return title_; }

  // What the user does. Each call applies the rules afterwards.
  void selectPage(int index);          // outside 0..8 changes nothing
  void select(int row, int entry);     // a list's entry
  void selectUnit(int row, int unit);  // a number row's unit list
  void setChecked(int row, bool checked);
  // A number or text field, as typed; a number field's text stays as typed
  // until its edit is finished.
  void setText(int row, std::string text);
  // The edit of a number field is over (Enter, or the focus left it): its
  // text becomes the number it holds, clamped to the field's range.
  void finishText(int row);
  void moveSlider(int row, int value);
  // A spin box's text while the user types: the value it holds, clamped to
  // the range, takes effect at once (the slider follows and the arrows step
  // from it), and the text stays as typed until finishSpinText.
  void typeSpinText(int row, std::string_view text);
  // The typing is over: the text shows the value (clamped) again.
  void finishSpinText(int row);
  // A whole new text at once: typeSpinText, then finishSpinText.
  void setSpinText(int row, std::string_view text);
  void stepSpin(int row, int steps);  // arrow presses, up positive
  void setDate(int row, int32_t date);
  // The colour swatch of a colour button, or the "..." button of a row.
  void choose(int row, Dialogs& dialogs);

  // OK: every control into settings. The caller saves, refreshes the main
  // window by the result and closes.
  ThemeChange pressOk();
  // Defaults: asks first; on No nothing happens (nullopt). On Yes settings
  // get the window front end's defaults, centred on desktop when given; the
  // caller saves, refreshes and closes.
  std::optional<ThemeChange> pressDefaults(Dialogs& dialogs,
                                           std::optional<DesktopSize> desktop = std::nullopt);

  // The selected entry of the output format list: the main window selects
  // the same position in its own list.
  int outputFormatPosition() const;

 private:
  Row& at(int index) { return rows_.at(static_cast<size_t>(index)); }
  Row& at(std::string_view section, std::string_view key);
  void fill(const PreferencesSources& sources);
  void fillThemes(Row& row, const ThemeNames& themes);
  void fillColors(Row& row, const std::string& list, const std::string& current);
  void applyRules();
  void showSubArea(std::string_view formatRow, int page);
  void pressColorButton(Row& row, Dialogs& dialogs);
  void pressColorList(Row& row, Dialogs& dialogs);
  void pressFont(Row& row, Dialogs& dialogs);
  void pressImage(Row& row, Dialogs& dialogs);
  ThemeChange themeChangeFor(int sizeCode, const std::string& theme) const;
  int iconSizeCode() const;
  std::string themeIdentifier() const;

  Settings& settings_;
  text::StringTable& strings_;
  std::vector<std::string> inputFormats_;
  std::vector<std::string> outputFormats_;
  std::vector<Row> rows_;
  std::vector<Area> areas_;
  std::vector<std::string> pageNames_;
  std::string title_;
  int openedIconSize_ = 0;
  int page_ = 0;
};

// The type list of the watermark image chooser, first entry preselected.
std::vector<FileFilter> WatermarkImageFilters(text::StringTable& strings);

}  // namespace kelvaro::prefs
