/*
 * Converts an option's value text by its row's kind, stores it with StoreField, then sets the
 * row's switch field. The command line and profiles both store options this way.
 */
#include "cli/setting_options.h"

#include "cli/option_values.h"
#include "text/integer.h"

namespace kelvaro::cli {

void ApplySettingOption(const SettingField& row, Settings& settings, std::string_view value) {
  switch (row.value) {
    // Returns before the switch field, so a None row changes nothing.
    case OptionValue::None:
      return;
    case OptionValue::Flag:
      StoreField(row.field, settings, row.flagValue);
      break;
    case OptionValue::Integer:
      StoreField(row.field, settings,
                 text::ReadInteger(value, text::IntegerForm::DecimalHexBinary));
      break;
    case OptionValue::Decimal:
      StoreField(row.field, settings, ReadDecimal(value));
      break;
    case OptionValue::Keyword:
      StoreField(row.field, settings, KeywordToCode(row.keywords, value));
      break;
    case OptionValue::Text:
      StoreField(row.field, settings, value);
      break;
  }
  // Runs for every kind except None, after the value is stored.
  if (row.switchField) row.switchField->set(settings, row.switchValue);
}

}  // namespace kelvaro::cli
