#pragma once
// The names the preferences window shows for colours.
#include <string>
#include <string_view>

#include "text/string_table.h"

namespace kelvaro::prefs {

// The name of a colour text RRGGBB, put in upper case: one of the named
// colours ("Orange" for FF8000), else "Color #" and the text.
std::string ColorName(text::StringTable& strings, std::string_view colorText);

}  // namespace kelvaro::prefs
