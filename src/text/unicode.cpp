/*
 * Converts text between UTF-8, UTF-16, code points and ISO-8859-1, and maps letter case per code
 * point. decodeOne is the one validator: DecodeUtf8 and SanitizeUtf8 treat its 0 as one bad byte,
 * and IsValidUtf8 treats it as failure. appendUtf8 is the one encoder and writes U+FFFD for
 * anything that is not a scalar value. Case mapping decodes, maps and re-encodes, so its output is
 * always valid UTF-8.
 */
#include "text/unicode.h"

#include <cwctype>

namespace kelvaro::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isScalar(char32_t c) { return c <= 0x10FFFF && !isSurrogate(c); }

// Length of the well-formed sequence at the start of s and its code point, or
// 0 when the first byte does not start one.
size_t decodeOne(std::string_view s, char32_t& out) {
  // Every caller passes a non-empty s, so byte(0) exists.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    out = lead;
    return 1;
  }
  size_t length = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  // Leads C0, C1 and F5 and above are refused outright, as is a stray continuation byte (80 to
  // BF).
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1Fu, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0Fu, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07u, minimum = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (byte(i) & 0x3Fu);
  }
  // Catches overlong forms the lead ranges leave open and code points no UTF-8 may carry: E0 80 80
  // decodes to 0, under 0x800; ED A0 80 to U+D800, a surrogate; F4 90 80 80 to 0x110000.
  if (value < minimum || !isScalar(value)) return 0;
  out = value;
  return length;
}

void appendUtf8(std::string& out, char32_t c) {
  if (!isScalar(c)) c = kReplacement;
  const auto put = [&](unsigned v) { out.push_back(static_cast<char>(v)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    // For U+00E9, 0xE9 >> 6 = 3 gives C3, and 0xE9 & 0x3F = 0x29 gives A9.
    put(0xC0u | (c >> 6));
    put(0x80u | (c & 0x3Fu));
  } else if (c < 0x10000) {
    put(0xE0u | (c >> 12));
    put(0x80u | ((c >> 6) & 0x3Fu));
    put(0x80u | (c & 0x3Fu));
  } else {
    put(0xF0u | (c >> 18));
    put(0x80u | ((c >> 12) & 0x3Fu));
    put(0x80u | ((c >> 6) & 0x3Fu));
    put(0x80u | (c & 0x3Fu));
  }
}

template <typename Map>
std::string mapCodePoints(std::string_view utf8, Map map) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : DecodeUtf8(utf8)) appendUtf8(out, map(c));
  return out;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
  std::u32string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t c = 0;
    size_t used = decodeOne(utf8, c);
    // One replacement per byte: the cut-off E2 82 fails at E2 for want of length, then at 82 as a
    // stray continuation byte, giving two U+FFFD.
    if (used == 0) {
      c = kReplacement;
      used = 1;
    }
    out.push_back(c);
    utf8.remove_prefix(used);
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t c : codePoints) appendUtf8(out, c);
  return out;
}

bool IsValidUtf8(std::string_view utf8) {
  while (!utf8.empty()) {
    char32_t c = 0;
    const size_t used = decodeOne(utf8, c);
    if (used == 0) return false;
    utf8.remove_prefix(used);
  }
  return true;
}

std::string SanitizeUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    char32_t c = 0;
    const size_t used = decodeOne(bytes, c);
    if (used == 0) {
      appendUtf8(out, kReplacement);
      bytes.remove_prefix(1);
    } else {
      // Well-formed sequences are copied byte for byte.
      out.append(bytes.substr(0, used));
      bytes.remove_prefix(used);
    }
  }
  return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) appendUtf8(out, c);
  return out;
}

std::string_view CutAtCharacter(std::string_view utf8, size_t maxBytes) {
  if (utf8.size() <= maxBytes) return utf8;
  size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0u) == 0x80u) --cut;
  return utf8.substr(0, cut);
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      // U+10000 becomes 0 here, so its pair is D800 DC00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00u);
    }
    appendUtf8(out, c);  // a lone surrogate becomes U+FFFD there
  }
  return out;
}

int CompareUtf16(std::string_view a, std::string_view b) {
  return Utf8ToUtf16(a).compare(Utf8ToUtf16(b));
}

char32_t UpperCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
  // A mapped value outside the scalar range is dropped in favour of c.
  const auto mapped = static_cast<char32_t>(std::towupper(static_cast<wint_t>(c)));
  return isScalar(mapped) ? mapped : c;
}

char32_t LowerCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
  const auto mapped = static_cast<char32_t>(std::towlower(static_cast<wint_t>(c)));
  return isScalar(mapped) ? mapped : c;
}

std::string ToUpper(std::string_view utf8) { return mapCodePoints(utf8, UpperCodePoint); }
std::string ToLower(std::string_view utf8) { return mapCodePoints(utf8, LowerCodePoint); }

}  // namespace kelvaro::text
