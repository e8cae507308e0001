#pragma once
// Code points for the places where text behaves by character rather than by
// byte: the text table's key order (UTF-16 code units) and letter case that
// follows the user's locale. Strings elsewhere stay UTF-8.
#include <string>
#include <string_view>

namespace kelvaro::text {

// Every ill-formed sequence (stray continuation byte, overlong form,
// surrogate, value above U+10FFFF, cut-off sequence) reads as one U+FFFD per
// offending byte, so any byte string decodes and nothing is skipped silently.
std::u32string DecodeUtf8(std::string_view utf8);
// Code points that no UTF-8 can carry (surrogates, above U+10FFFF) are written
// as U+FFFD.
std::string EncodeUtf8(std::u32string_view codePoints);
bool IsValidUtf8(std::string_view utf8);
// The same bytes with every ill-formed sequence replaced as DecodeUtf8 reads
// it, one U+FFFD per offending byte: valid UTF-8 whatever came in.
std::string SanitizeUtf8(std::string_view bytes);
// Each byte one ISO-8859-1 character, whose code is its code point.
std::string Latin1ToUtf8(std::string_view bytes);
// The longest start of utf8 of at most maxBytes bytes that does not split a
// character: a cut inside one would leave an ill-formed sequence behind.
std::string_view CutAtCharacter(std::string_view utf8, size_t maxBytes);

// UTF-16 code units, with surrogate pairs above U+FFFF.
std::u16string Utf8ToUtf16(std::string_view utf8);
// Unpaired surrogates are written as U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);
// Orders two UTF-8 strings as their UTF-16 code units would (negative, zero,
// positive); this differs from code point order only above U+FFFF.
int CompareUtf16(std::string_view a, std::string_view b);

// Letter case of the current locale (towupper/towlower), except that ASCII
// letters always map to ASCII: program-made names such as text-table keys must
// keep matching in locales like Turkish, where 'i' would turn into U+0130.
char32_t UpperCodePoint(char32_t c);
char32_t LowerCodePoint(char32_t c);
std::string ToUpper(std::string_view utf8);
std::string ToLower(std::string_view utf8);

}  // namespace kelvaro::text
