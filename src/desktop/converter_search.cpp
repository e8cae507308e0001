/*
 * Turns the two extension fields into the converter search path, keeping only ASCII digits and
 * letters, so "CDR" and "j.p.g" give "/find/cdr-jpg/".
 */
#include "desktop/converter_search.h"

#include "text/unicode.h"

namespace kelvaro::desktop {

std::string SanitizeExtension(std::string_view field) {
  std::u32string characters = text::DecodeUtf8(text::ToLower(field));
  // The cut counts decoded characters, not bytes, so a multibyte character takes one of the 12
  // places even though it is dropped.
  if (characters.size() > kExtensionFieldCharacters) characters.resize(kExtensionFieldCharacters);
  std::string kept;
  for (char32_t c : characters) {
    if ((c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
      kept += static_cast<char>(c);
    }
  }
  return kept;
}

std::optional<std::string> ConverterSearchPath(std::string_view from, std::string_view to) {
  const std::string fromExtension = SanitizeExtension(from);
  const std::string toExtension = SanitizeExtension(to);
  if (fromExtension.empty() || toExtension.empty()) return std::nullopt;
  return "/find/" + fromExtension + "-" + toExtension + "/";
}

}  // namespace kelvaro::desktop
