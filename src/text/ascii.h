#pragma once
// ASCII-only helpers for option names, keywords and INI names, whose
// spellings are ASCII whatever the user's locale.
#include <string>
#include <string_view>

namespace kelvaro::text {

std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);

// Every occurrence of token in text, found without regard to ASCII letter
// case, replaced by with, left to right; what is put in is not searched
// again. An empty token leaves the text as it is.
std::string ReplaceIgnoringAsciiCase(std::string_view text, std::string_view token,
                                     std::string_view with);

// Without the spaces (only ' ') at both ends.
std::string_view TrimSpaces(std::string_view s);
// Without spaces and tabs at both ends.
std::string_view TrimBlanks(std::string_view s);

}  // namespace kelvaro::text
