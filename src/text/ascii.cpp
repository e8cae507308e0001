/*
 * Byte-wise ASCII case mapping, comparison, case-blind replacement and trimming. Only the bytes
 * 'a' to 'z' and 'A' to 'Z' change case, so every byte of a UTF-8 multi-byte sequence, all 0x80 or
 * above, passes through untouched. The trimming functions return views into their argument, valid
 * only as long as it is.
 */
#include "text/ascii.h"

namespace kelvaro::text {

namespace {
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view trimOf(std::string_view s, std::string_view blanks) {
  const size_t first = s.find_first_not_of(blanks);
  // Only blanks, or an empty s: an empty view, since last would be npos as well.
  if (first == std::string_view::npos) return {};
  const size_t last = s.find_last_not_of(blanks);
  return s.substr(first, last - first + 1);
}
}  // namespace

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = upper(c);
  return out;
}

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string ReplaceIgnoringAsciiCase(std::string_view text, std::string_view token,
                                     std::string_view with) {
  if (token.empty()) return std::string(text);
  // Upper-casing keeps every byte where it is, so positions found in the
  // folded copy are positions in the text.
  const std::string foldedText = AsciiUpper(text);
  const std::string foldedToken = AsciiUpper(token);
  std::string out;
  size_t from = 0;
  // Each search resumes after the previous match, so matches never overlap: "aAa" with token "aa"
  // folds to "AAA", matches at 0, resumes at 2 and keeps the final "a".
  for (size_t at = foldedText.find(foldedToken); at != std::string::npos;
       at = foldedText.find(foldedToken, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + token.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string_view TrimSpaces(std::string_view s) { return trimOf(s, " "); }
std::string_view TrimBlanks(std::string_view s) { return trimOf(s, " \t"); }

}  // namespace kelvaro::text
