#pragma once
// Storing one settings option, named on the command line or in a profile,
// by the row of the field table that describes it.
#include <string_view>

#include "settings/setting_fields.h"

namespace kelvaro::cli {

// Converts value by the row's kind (integer, decimal, keyword; text as it
// is; a flag ignores it), stores it in the row's field and sets the row's
// switch field. Flag, code and small fields keep the low 8 bits.
void ApplySettingOption(const SettingField& row, Settings& settings, std::string_view value);

}  // namespace kelvaro::cli
