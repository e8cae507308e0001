#pragma once
// One row per settings field: where it lives in the configuration file and,
// when the command line or a profile can set it, how. The configuration
// reader and writer, the option parser and the profile loader all walk this
// table, so a field is described once.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "settings/keywords.h"
#include "settings/settings.h"

namespace kelvaro {

// An 8-bit field reached through its code: an enumerated field (settings.h)
// gives its code and takes any code, in its list or not. A flag can be
// reached this way too.
struct CodeRef {
  int8_t (*get)(const Settings&);
  void (*set)(Settings&, int8_t code);
};

// Flag, code and small fields are 8-bit; the file holds 32-bit numbers, of
// which such a field keeps the low 8 bits.
using FieldRef = std::variant<int8_t& (*)(Settings&), int32_t& (*)(Settings&),
                              float& (*)(Settings&), std::string& (*)(Settings&), CodeRef>;
// The same field read from a record that stays untouched.
using ConstFieldRef =
    std::variant<const int8_t& (*)(const Settings&), const int32_t& (*)(const Settings&),
                 const float& (*)(const Settings&), const std::string& (*)(const Settings&),
                 CodeRef>;

enum class OptionValue : uint8_t {
  None,     // no option sets this field
  Flag,     // the name alone acts; stores flagValue
  Integer,  // $hex, %binary or decimal
  Decimal,  // with +Infinity, -Infinity and NaN
  Keyword,  // through the keyword table named
  Text,     // joined and unquoted on the command line, kept as written in a profile
};

struct SettingField {
  const char* section = "";
  const char* key = "";
  FieldRef field;
  ConstFieldRef read;  // the same field, const
  // Written back only while this format is in its format list ("" = always).
  const char* format = "";
  // Read from the file but never written back.
  bool readOnly = false;
  // Text values trimmed of spaces at both ends when read from the file.
  bool trimmed = false;

  const char* option = nullptr;  // upper-case long option name, e.g. "--WIDTH"
  OptionValue value = OptionValue::None;
  KeywordTable keywords = KeywordTable::SizeMode;
  int8_t flagValue = 1;
  std::optional<CodeRef> switchField;  // also set to switchValue when the value converts
  int8_t switchValue = 1;
  // A profile removes double quotes at both ends of this text too.
  bool profileUnquotes = false;
};

// Stores value in the field when their kinds agree: a text (anything that
// reads as a string_view) in a text field, a number in a number, flag or
// code field, converted as static_cast converts it. Any other pairing leaves
// the field as it is.
template <typename Value>
void StoreField(const FieldRef& field, Settings& settings, const Value& value) {
  constexpr bool textValue = std::is_convertible_v<const Value&, std::string_view>;
  std::visit(
      [&](auto ref) {
        if constexpr (std::is_same_v<decltype(ref), CodeRef>) {
          if constexpr (!textValue) ref.set(settings, static_cast<int8_t>(value));
        } else {
          auto& target = ref(settings);
          using Target = std::remove_reference_t<decltype(target)>;
          if constexpr (std::is_same_v<Target, std::string> == textValue) {
            target = static_cast<Target>(value);
          }
        }
      },
      field);
}

// Every field, sections in file order and keys in file order within them.
std::span<const SettingField> SettingFields();

// The row of this section and key, spelled as in the file, or nullptr.
const SettingField* FindField(std::string_view section, std::string_view key);

// The row whose option is this upper-case long name, or nullptr.
const SettingField* FindOptionField(std::string_view upperName);

}  // namespace kelvaro
