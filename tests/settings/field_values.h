#pragma once
// Reading any settings field as text through the field table, so a test can
// walk every field without naming each one.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "settings/setting_fields.h"
#include "text/ascii.h"

namespace kelvaro::testing {

inline std::string show(const SettingField& row, Settings& s) {
  return std::visit(
      [&s](auto ref) -> std::string {
        if constexpr (std::is_same_v<decltype(ref), CodeRef>) {
          return std::to_string(ref.get(s));
        } else {
          const auto& value = ref(s);
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) return value;
          else return std::to_string(value);
        }
      },
      row.field);
}

inline const SettingField& rowOf(std::string_view section, std::string_view key) {
  for (const SettingField& row : SettingFields()) {
    if (text::EqualsIgnoreAsciiCase(row.section, section) &&
        text::EqualsIgnoreAsciiCase(row.key, key)) {
      return row;
    }
  }
  ADD_FAILURE() << "no field " << section << "/" << key;
  return SettingFields().front();
}

inline std::string show(Settings& s, std::string_view section, std::string_view key) {
  return show(rowOf(section, key), s);
}

// Whether a save with these format lists writes the row's key.
inline bool isWritten(const SettingField& row, std::span<const std::string> inputFormats,
                      std::span<const std::string> outputFormats) {
  if (row.readOnly) return false;
  if (*row.format == '\0') return true;
  const auto formats = std::string_view(row.section) == "Input" ? inputFormats : outputFormats;
  for (const std::string& f : formats) {
    if (f == row.format) return true;
  }
  return false;
}

}  // namespace kelvaro::testing
