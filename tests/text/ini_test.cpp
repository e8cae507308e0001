/*
 * Exercises IniDocument parsing and loading: how lines, sections and keys are read, which
 * duplicate wins, how input bytes become UTF-8, how long lines and odd input are bounded, and
 * which paths Load refuses. Section and key lookups are checked without regard to case.
 */
#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "text/ini.h"
#include "text/unicode.h"

#include <unistd.h>

#include <climits>
#include <string_view>

using namespace std::string_view_literals;

namespace kelvaro::text {
namespace {

TEST(IniDocument, ReadsSectionsKeysAndValuesAsWritten) {
  // The input mixes a byte order mark, CRLF, LF and a lone CR as line ends, plus leading blanks
  // and a tab before a header; values are trimmed but keep their quotes.
  const IniDocument doc = IniDocument::Parse(
      "\xEF\xBB\xBF\r\n[General]\r\n  Language = de \r\n; comment = no\r\n"
      "\t[Watermark]\nText=  \"quoted\"  \n Flag\n[Open\nKey = v=w\r");
  // General, Watermark and the unclosed Open header make three sections; the line starting with
  // ";" adds none.
  ASSERT_EQ(doc.sections().size(), 3u);
  EXPECT_EQ(*doc.find("general", "LANGUAGE"), "de");
  EXPECT_EQ(*doc.find("Watermark", "Text"), "\"quoted\"");
  EXPECT_EQ(*doc.find("Watermark", "Flag"), "");  // a key without "=" has an empty value
  EXPECT_EQ(doc.find("Watermark", "comment"), nullptr);
  // The value is split at the first "=" only, and the trailing CR is dropped.
  EXPECT_EQ(*doc.find("Open", "Key"), "v=w");      // an unclosed header names the rest of the line
  EXPECT_EQ(doc.find("General", "Text"), nullptr);  // keys are looked up within their section
}

TEST(IniDocument, FirstSectionAndFirstKeyWin) {
  // The second section differs only in case, so it matches "A" but find never reaches it; that is
  // why j is not found.
  const IniDocument doc = IniDocument::Parse("[A]\nk=1\nk=2\n[a]\nk=3\nj=4\n");
  EXPECT_EQ(*doc.find("A", "k"), "1");
  EXPECT_EQ(doc.find("A", "j"), nullptr);
  EXPECT_EQ(doc.findSection("A")->entries.size(), 2u);  // duplicates are kept for walkers
}

TEST(IniDocument, DecodesLatin1WithoutMarkAndRepairsBadUtf8WithOne) {
  // Without the mark a high byte is taken as Latin-1 and grows to two UTF-8 bytes; with it, valid
  // UTF-8 passes as is, an invalid byte becomes a three-byte replacement sequence, and a NUL byte
  // is dropped.
  EXPECT_EQ(*IniDocument::Parse("[S]\nk=caf\xE9").find("S", "k"), "caf\xC3\xA9");
  EXPECT_EQ(*IniDocument::Parse("\xEF\xBB\xBF[S]\nk=caf\xC3\xA9").find("S", "k"), "caf\xC3\xA9");
  EXPECT_EQ(*IniDocument::Parse("\xEF\xBB\xBF[S]\nk=a\xE9z").find("S", "k"), "a\xEF\xBF\xBDz");
  EXPECT_EQ(*IniDocument::Parse("[S]\nk=a\0b"sv).find("S", "k"), "ab");
}

TEST(IniDocument, OddInputsReadWithoutFault) {
  // A value twice the line limit must come out no longer than kMaxLineBytes.
  const std::string longLine = "[S]\nk=" + std::string(IniDocument::kMaxLineBytes * 2, 'x');
  const std::string_view inputs[] = {"", "\xEF\xBB\xBF", "=", "[", "]]]", "\r\r\n\n", longLine};
  for (std::string_view in : inputs) {
    const IniDocument doc = IniDocument::Parse(in);
    for (const IniSection& s : doc.sections()) {
      for (const IniEntry& e : s.entries) EXPECT_LE(e.value.size(), IniDocument::kMaxLineBytes);
    }
  }
}

TEST(IniDocument, CutsALongLineBetweenCharacters) {
  // "kk=" leaves an odd number of bytes for two-byte characters, so a cut at
  // the byte limit would fall inside one; Latin-1 bytes grow to two as well.
  std::string accents;
  for (size_t i = 0; i < IniDocument::kMaxLineBytes; ++i) accents += "\xC3\xA9";
  const std::string inputs[] = {"\xEF\xBB\xBF[S]\nkk=" + accents,
                                "[S]\nkk=" + std::string(IniDocument::kMaxLineBytes, '\xE9')};
  for (const std::string& in : inputs) {
    const IniDocument doc = IniDocument::Parse(in);
    const std::string* value = doc.find("S", "kk");
    ASSERT_NE(value, nullptr);
    // The line limit counts "kk=" too, leaving kMaxLineBytes - 3 bytes, an odd number; one more
    // byte goes so no two-byte character is split. With a limit of 10 that leaves 7 bytes, 3 whole
    // characters, 6 = 10 - 4.
    EXPECT_EQ(value->size(), IniDocument::kMaxLineBytes - 4);
    EXPECT_TRUE(IsValidUtf8(*value));
  }
}

TEST(IniDocument, LoadRefusesWhatIsNotAReadableFile) {
  support::TempDir dir;
  // An empty path, a missing file, a folder, a dangling link and a file one byte over
  // kMaxFileBytes are all refused.
  EXPECT_FALSE(IniDocument::Load(""));
  EXPECT_FALSE(IniDocument::Load(dir.file("missing.ini")));
  EXPECT_FALSE(IniDocument::Load(dir.path()));  // a folder
  symlink(dir.file("nowhere").c_str(), dir.file("dangling.ini").c_str());
  EXPECT_FALSE(IniDocument::Load(dir.file("dangling.ini")));
  EXPECT_FALSE(IniDocument::Load(
      dir.write("big.ini", std::string(IniDocument::kMaxFileBytes + 1, ';'))));
  // A key starting with "--" is an ordinary key and matches in any case.
  const auto ok = IniDocument::Load(dir.write("ok.ini", "[CLI]\n--width=640\n"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok->find("cli", "--WIDTH"), "640");
}

}  // namespace
}  // namespace kelvaro::text
