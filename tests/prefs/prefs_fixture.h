#pragma once
// Opening the preferences model on a record of the test's own; the dialogs
// answer with what the test put in them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "prefs/model.h"
#include "settings/settings.h"
#include "support/answering_dialogs.h"
#include "text/string_table.h"

namespace kelvaro::prefs::testing {

inline text::StringTable& Strings() {
  static text::StringTable strings = text::BuildStringTable();
  return strings;
}

inline const ThemeNames kTwoThemes = {{"handdrawn", "Hand Drawn"}, {"tango", "Tango"}};

inline Settings DefaultSettings() {
  Settings s;
  ApplyDefaults(s, false);
  return s;
}

struct Opening {
  ThemeNames themes = kTwoThemes;
  std::vector<std::string> inputFormats = {"jpg"};
  std::vector<std::string> outputFormats = {"psd"};
  int startPage = 0;
};

inline PreferencesModel Open(Settings& s, Opening o = {}) {
  const PreferencesSources sources{Strings(), o.themes, o.inputFormats, o.outputFormats};
  return PreferencesModel(s, sources, o.startPage);
}

// The row that edits section/key; fails the test when there is none.
inline int RowOf(const PreferencesModel& m, std::string_view section, std::string_view key) {
  const int index = m.find(section, key);
  EXPECT_GE(index, 0) << section << "/" << key;
  return index;
}

inline const Row& Of(const PreferencesModel& m, std::string_view section, std::string_view key) {
  return m.row(RowOf(m, section, key));
}

inline const Area& AreaNamed(const PreferencesModel& m, int page, std::string_view name) {
  for (const Area& a : m.areas()) {
    if (a.page == page && a.name == name) return a;
  }
  ADD_FAILURE() << "no area " << name << " on page " << page;
  return m.areas().front();
}

}  // namespace kelvaro::prefs::testing
