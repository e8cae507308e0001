#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/unicode.h"

namespace kelvaro::text {
namespace {

TEST(DecodeUtf8, ReadsWellFormedSequencesAndReplacesEachBadByte) {
  struct Case { std::string bytes; std::u32string codePoints; bool valid; };
  const Case cases[] = {
      {"", U"", true},
      {"Az", U"Az", true},
      {"\xC3\xA9", U"\u00E9", true},
      {"\xE2\x82\xAC", U"\u20AC", true},
      {"\xF0\x9F\x98\x80", U"\U0001F600", true},
      {"\xEF\xBF\xBD", U"\uFFFD", true},                    // a real replacement character
      {"\xC0\xAF", U"\uFFFD\uFFFD", false},                 // overlong "/"
      {"\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD", false},       // overlong, three bytes
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD", false},       // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // above U+10FFFF
      {"\xE2\x82", U"\uFFFD\uFFFD", false},                 // cut off at the end
      {"\xE2\x82x", U"\uFFFD\uFFFDx", false},               // cut off before ASCII
      {"\x80" "A\xFF", U"\uFFFDA\uFFFD", false},            // stray and impossible bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.codePoints) << testing::PrintToString(c.bytes);
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
  }
}

TEST(EncodeUtf8, WritesOnlyWellFormedUtf8) {
  EXPECT_EQ(EncodeUtf8(U"A\u00E9\u20AC\U0001F600"), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  const char32_t impossible[] = {0xD800, 0x110000};
  EXPECT_EQ(EncodeUtf8(std::u32string_view(impossible, 2)), "\xEF\xBF\xBD\xEF\xBF\xBD");

  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    std::string bytes(random() % 16, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    const std::string repaired = EncodeUtf8(DecodeUtf8(bytes));
    EXPECT_TRUE(IsValidUtf8(repaired));
    EXPECT_EQ(IsValidUtf8(bytes), repaired == bytes);
  }
}

TEST(Utf16, UsesSurrogatePairsAboveTheBasicPlane) {
  EXPECT_EQ(Utf8ToUtf16("a\xF0\x9F\x98\x80"), u"a\xD83D\xDE00");
  EXPECT_EQ(Utf16ToUtf8(u"a\xD83D\xDE00"), "a\xF0\x9F\x98\x80");
  const char16_t lone[] = {u'a', 0xDC00, 0xD800};
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(lone, 3)), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CompareUtf16, OrdersByCodeUnitsNotCodePoints) {
  const std::string halfwidthStop = "\xEF\xBD\xA1";  // U+FF61
  const std::string linearB = "\xF0\x90\x80\x80";    // U+10000, stored as D800 DC00
  EXPECT_GT(CompareUtf16(halfwidthStop, linearB), 0);
  EXPECT_LT(halfwidthStop, linearB);  // where plain byte order disagrees
  EXPECT_LT(CompareUtf16("AB", "ABC"), 0);
  EXPECT_LT(CompareUtf16("B", "a"), 0);  // no case folding
  EXPECT_EQ(CompareUtf16("\xC3\xA9", "\xC3\xA9"), 0);
}

TEST(LetterCase, FollowsTheLocaleBeyondAscii) {
  // The test programs run in C.UTF-8, which carries full Unicode case data.
  struct Case { const char* text; const char* upper; const char* lower; };
  const Case cases[] = {
      {"Input File", "INPUT FILE", "input file"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9"},  // été
      {"\xC3\xBF", "\xC5\xB8", "\xC3\xBF"},                    // ÿ leaves Latin-1 when upper
      {"\xCF\x83\xCE\xA3", "\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x83"},  // σΣ
      {"\xC3\x9F", "\xC3\x9F", "\xC3\x9F"},  // ß has no one-letter capital
      {"1-2_3", "1-2_3", "1-2_3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUpper(c.text), c.upper) << c.text;
    EXPECT_EQ(ToLower(c.text), c.lower) << c.text;
  }
}

}  // namespace
}  // namespace kelvaro::text
