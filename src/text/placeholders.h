#pragma once
#include <string>
#include <string_view>

namespace kelvaro::text {

// Replaces every "%s1%" .. "%s4%" (any letter case) by the matching argument.
// An empty argument leaves its placeholder in the text.
std::string FillPlaceholders(std::string_view text, std::string_view s1 = {},
                             std::string_view s2 = {}, std::string_view s3 = {},
                             std::string_view s4 = {});

}  // namespace kelvaro::text
