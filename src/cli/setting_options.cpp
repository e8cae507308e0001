#include "cli/setting_options.h"

#include <string>
#include <type_traits>
#include <variant>

#include "cli/option_values.h"
#include "text/integer.h"

namespace kelvaro::cli {

namespace {

// Texts go into text fields and numbers into number fields; the field table
// pairs every option kind with a field of its type.
template <typename Value>
void store(const FieldRef& field, Settings& settings, Value value) {
  constexpr bool textValue = std::is_same_v<Value, std::string_view>;
  std::visit(
      [&](auto accessor) {
        if constexpr (std::is_same_v<decltype(accessor), CodeRef>) {
          if constexpr (!textValue) accessor.set(settings, static_cast<int8_t>(value));
        } else {
          auto& target = accessor(settings);
          using Target = std::remove_reference_t<decltype(target)>;
          if constexpr (std::is_same_v<Target, std::string> == textValue) {
            target = static_cast<Target>(value);
          }
        }
      },
      field);
}

}  // namespace

void ApplySettingOption(const SettingField& row, Settings& settings, std::string_view value) {
  switch (row.value) {
    case OptionValue::None:
      return;
    case OptionValue::Flag:
      store(row.field, settings, row.flagValue);
      break;
    case OptionValue::Integer:
      store(row.field, settings, text::ReadInteger(value, text::IntegerForm::DecimalHexBinary));
      break;
    case OptionValue::Decimal:
      store(row.field, settings, ReadDecimal(value));
      break;
    case OptionValue::Keyword:
      store(row.field, settings, KeywordToCode(row.keywords, value));
      break;
    case OptionValue::Text:
      store(row.field, settings, value);
      break;
  }
  if (row.switchField) row.switchField->set(settings, row.switchValue);
}

}  // namespace kelvaro::cli
