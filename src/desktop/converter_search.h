#pragma once
// Find a File Converter: what the user typed into the two fields becomes the
// path of the vendor's converter search.
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro::desktop {

// Characters of a field that count, before the symbols are dropped.
inline constexpr size_t kExtensionFieldCharacters = 12;

// Lower case (by the user's locale), cut to the first 12 characters, then
// only the digits 0-9 and the letters a-z and A-Z kept: "CDR" -> "cdr",
// "j.p.g" -> "jpg", "x-y z" -> "xyz", "*.*" -> "".
std::string SanitizeExtension(std::string_view field);

// "/find/FROM-TO/" from the two fields, or nullopt when either sanitises to
// nothing (the "fill all required fields" warning).
std::optional<std::string> ConverterSearchPath(std::string_view from, std::string_view to);

}  // namespace kelvaro::desktop
