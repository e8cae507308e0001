#pragma once
// Opening the preferences model on a record of the test's own, and dialogs
// that answer with what the test put in them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "prefs/model.h"
#include "settings/settings.h"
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

struct ScriptedDialogs : Dialogs {
  // Replies
  std::optional<uint32_t> color;
  std::optional<FontChoice> font;
  std::string file;
  bool yes = false;
  // What the window asked with
  std::vector<uint32_t> colorAsked;
  std::string fontName;
  int fontSize = -1;
  std::string fileTitle, fileInitial;
  std::vector<FileFilter> filters;
  std::string questionTitle, question;

  std::optional<uint32_t> chooseColor(uint32_t initial) override {
    colorAsked.push_back(initial);
    return color;
  }
  std::optional<FontChoice> chooseFont(const std::string& name, int size) override {
    fontName = name;
    fontSize = size;
    return font;
  }
  std::string chooseFile(const std::string& title, const std::string& initialPath,
                         std::span<const FileFilter> f) override {
    fileTitle = title;
    fileInitial = initialPath;
    filters.assign(f.begin(), f.end());
    return file;
  }
  bool askYesNo(const std::string& title, const std::string& text) override {
    questionTitle = title;
    question = text;
    return yes;
  }
};

}  // namespace kelvaro::prefs::testing
