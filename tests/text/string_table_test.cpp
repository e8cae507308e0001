/*
 * Checks the string table that BuildStringTable lays out: named groups as consecutive ranges of
 * upper-cased UTF-16 keys with texts at the same indexes, slot 0 left empty, and per-group slots
 * pointing from an initial to its first key. LocalizedString matches group and key without regard
 * to case and returns kNoStringError on any miss. A language file only replaces texts of existing
 * keys; the LanguageFile fixture covers good, unreadable, random, cut-off and oversized files.
 * TurkishLocale shows that ASCII keys do not follow the locale's case rules.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cwctype>
#include <map>
#include <random>
#include <string>

#include "support/temp_dir.h"
#include "text/ini.h"
#include "text/string_table.h"
#include "text/unicode.h"

namespace kelvaro::text {
namespace {

TEST(BuiltInStrings, HasEightGroupsWithTheirEntryCounts) {
  const StringTable table = BuildStringTable();
  // The counts add up to 381 (27+28+54+28+233+4+4+3), the size checked below once slot 0 is set
  // aside.
  const std::map<std::string, int> expected = {
      {"MENU", 27},        {"GENERAL", 28}, {"MSG", 54},
      {"DIALOG", 28},      {"PREFERENCES", 233}, {"ABOUT", 4},
      {"CUSTOM-CONVERTER", 4}, {"UNINSTALL", 3}};
  const char* order[] = {"MENU",  "GENERAL", "MSG", "DIALOG", "PREFERENCES",
                         "ABOUT", "CUSTOM-CONVERTER", "UNINSTALL"};
  // Nine groups: the unnamed group 0 and the eight listed in order.
  ASSERT_EQ(table.groups().size(), 9u);
  EXPECT_TRUE(table.groups()[0].name.empty());
  // next starts at 1 because slot 0 is empty; each group must begin right after the previous one
  // ends, so the ranges leave no gaps.
  int next = 1;
  for (size_t g = 1; g < table.groups().size(); ++g) {
    const StringGroup& group = table.groups()[g];
    EXPECT_EQ(group.name, order[g - 1]);
    EXPECT_EQ(group.first, next) << group.name;
    EXPECT_EQ(group.last - group.first + 1, expected.at(group.name)) << group.name;
    next = group.last + 1;
  }
  // Slot 0 of keys and texts stays empty.
  EXPECT_EQ(table.keys().size() - 1, 381u);
  EXPECT_EQ(table.texts().size() - 1, 381u);
}

// Within a group, keys may repeat but never decrease, which the indexed search relies on.
TEST(BuiltInStrings, KeysAreSortedAndIndexedByTheirInitial) {
  const StringTable table = BuildStringTable();
  for (size_t g = 1; g < table.groups().size(); ++g) {
    const StringGroup& group = table.groups()[g];
    for (int32_t k = group.first; k <= group.last; ++k) {
      const std::u16string& key = table.keys()[static_cast<size_t>(k)];
      ASSERT_FALSE(key.empty());
      if (k > group.first) {
        EXPECT_LE(table.keys()[static_cast<size_t>(k - 1)], key);
      }
      // The slot of the initial points at the first key of its run.
      const int32_t start = group.firstCharIndex[key.front()];
      EXPECT_LE(start, k);
      EXPECT_EQ(table.keys()[static_cast<size_t>(start)].front(), key.front());
      // The key just before the run must have another initial, so the slot marks the start of the
      // run, not just some key with that initial.
      if (start > group.first) {
        EXPECT_NE(table.keys()[static_cast<size_t>(start - 1)].front(), key.front());
      }
    }
  }
}

// Lookups use mixed-case names while the stored keys are upper case.
TEST(LocalizedString, FindsKnownTextsInEveryGroup) {
  StringTable table = BuildStringTable();
  struct Case { const char* group; const char* key; const char* text; };
  const Case cases[] = {
      {"Menu", "Select Input File", "Add Input File..."},
      {"Menu", "About", "About..."},
      {"General", "Preparing", "Preparing..."},
      {"General", "Importing", "Importing..."},
      {"General", "Converting", "Converting..."},
      {"Msg", "Import complete", "Import complete, new files added: %s1%"},
      {"Msg", "Conversion is not complete", "Conversion stopped"},
      {"Msg", "Empty input files",
       "No input file(s) found. Please, add valid file(s) and try again!"},
      {"Msg", "Conversion complete", "Conversion complete"},
      {"Msg", "Files converted", "Files converted: %s1% of %s2%"},
      {"Msg", "Invalid output folder",
       "The following output folder is invalid or doesn't exist:\r\n%s1%\r\n\r\n"
       "Please, correct the output path and try again!"},
      {"Dialog", "Import Progress", "Importing"},
      {"Preferences", "Title", "Preferences..."},
      {"Preferences", "Save window position", "Save Window's Coords:"},
      {"Preferences", "Bytes", "bytes"},
      {"Preferences", "Dither Algorithm", "Dithering Algorithm:"},
      {"Preferences", "Medium", "Medium"},  // stored twice, same text
      {"Preferences", "Orange", "Orange"},
      {"Preferences", "Clean Recent Files", "Clean Recent Files List on Exit"},
      {"About", "Website", "Web:"},
      {"Custom-Converter", "Title", "Find a File Converter"},
      {"Uninstall", "Uninstall Text", "Full Uninstall - Visit Uninstall Center"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.LocalizedString(c.group, c.key), c.text) << c.group << "/" << c.key;
  }
}

TEST(LocalizedString, MatchesGroupAndKeyWithoutRegardToCase) {
  StringTable table = BuildStringTable();
  EXPECT_EQ(table.LocalizedString("preferences", "title"), "Preferences...");
  EXPECT_EQ(table.LocalizedString("PREFERENCES", "TITLE"), "Preferences...");
  EXPECT_EQ(table.LocalizedString("Preferences", "Check For Updates"), "Check for Updates:");
  EXPECT_EQ(table.LocalizedString("cUSTOM-cONVERTER", "sEARCH"), "Search");
}

TEST(LocalizedString, GroupCacheFollowsEachLookup) {
  StringTable table = BuildStringTable();
  // "Title" lives in four groups; each lookup must answer from its own group
  // whichever group the previous lookup left cached.
  struct Step { const char* group; const char* key; std::string_view text; };
  // Alternating groups that share the key "Title" catches a lookup that answers from the group
  // cached by the call before.
  const Step steps[] = {
      {"About", "Title", "About..."},
      {"Uninstall", "Title", "Uninstall"},
      {"About", "Title", "About..."},
      {"About", "No Such Key", kNoStringError},  // a miss keeps the group usable
      {"About", "Email", "E-mail:"},
      {"No Such Group", "Title", kNoStringError},
      {"About", "Version", "Version:"},
      {"", "Title", kNoStringError},  // the empty name of slot 0 is no group
      {"Custom-Converter", "Title", "Find a File Converter"},
      {"Preferences", "Title", "Preferences..."},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(table.LocalizedString(s.group, s.key), s.text) << s.group << "/" << s.key;
  }
}

// Prefixes, extensions, a trailing blank, unindexed or out-of-range initials, invalid UTF-8, a
// very long key and a key of another group must all miss.
TEST(LocalizedString, MissesYieldTheErrorText) {
  StringTable table = BuildStringTable();
  struct Case { const char* group; std::string key; };
  const Case cases[] = {
      {"Menu", ""},
      {"Menu", "Fil"},       // a prefix of "File"
      {"Menu", "Files"},     // "File" is a prefix of it
      {"Menu", "Zzz"},       // after the last key
      {"Menu", "0"},         // an initial no key has
      {"Menu", "File "},
      {"Menu", "\xC5\x81ódź"}, // initial above 255
      {"Menu", "\xC3\xA9"},    // initial below 256 without keys
      {"Menu", "\xF0\x9F\x98\x80"},  // beyond the 16-bit range
      {"Menu", "\xFF\xFE"},    // not UTF-8 at all
      {"Menu", std::string(100000, 'F')},
      {"Msg", "Preparing"},  // a key of another group
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.LocalizedString(c.group, c.key), kNoStringError) << c.key.substr(0, 20);
  }
  // A default-built table has no groups, so every lookup misses.
  EXPECT_EQ(StringTable().LocalizedString("Menu", "File"), kNoStringError);
}

TEST(BuildStringTableFrom, SortsByKeyThenTextAndIndexesOnlyInitialsBelow256) {
  // Source order is not search order; equal keys fall back to their texts, a
  // prefix sorts first, and an initial above 255 has no index slot to write.
  const SourcePair source[] = {
      {"_group_", "one"},
      {"b", "second b"}, {"\xC4\x80x", "A-macron"}, {"ab", "ab"}, {"b", "first b"},
      {"a", "a"},        {"\xC3\xA9t\xC3\xA9", "summer"},
      {kGroupMarker, "Empty"},
      {kGroupMarker, "Two"},
      {"b", "b of two"},
      {kEndMarker, ""},
      {"after", "the end"},
  };
  // An empty language path leaves the source texts as they are.
  StringTable table = BuildStringTableFrom(source, "");
  // Slot 0 plus "one", "Empty" and "Two" make four groups.
  ASSERT_EQ(table.groups().size(), 4u);
  const StringGroup& one = table.groups()[1];
  // Keys are upper-cased and ordered by UTF-16 code unit, so both keys with non-ASCII initials
  // sort after the ASCII ones, and the one above 255 sorts last.
  const std::u16string expectedKeys[] = {u"A", u"AB", u"B", u"B", u"\u00C9T\u00C9", u"\u0100X"};
  ASSERT_EQ(one.last - one.first + 1, 6);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(table.keys()[static_cast<size_t>(one.first + i)], expectedKeys[i]) << i;
  }
  // The two "B" keys are ordered by their texts, so "first b" takes slot 3 and "second b" slot 4.
  EXPECT_EQ(table.texts()[3], "first b");
  EXPECT_EQ(table.texts()[4], "second b");
  EXPECT_EQ(one.firstCharIndex['A'], 1);
  EXPECT_EQ(one.firstCharIndex['B'], 3);
  EXPECT_EQ(one.firstCharIndex[0xC9], 5);
  // "Empty" has last one below first, an empty range; its first is 7, where "Two" starts its "B"
  // run.
  EXPECT_EQ(table.groups()[2].last, table.groups()[2].first - 1);  // "Empty"
  EXPECT_EQ(table.groups()[3].firstCharIndex['B'], 7);

  EXPECT_EQ(table.LocalizedString("ONE", "Ab"), "ab");
  EXPECT_EQ(table.LocalizedString("one", "B"), "first b");
  // The key is spelt in a different case from the source, in its non-ASCII letters as well, and
  // still matches.
  EXPECT_EQ(table.LocalizedString("one", "\xC3\x89T\xC3\xA9"), "summer");
  EXPECT_EQ(table.LocalizedString("one", "\xC4\x80x"), kNoStringError);  // unreachable by design
  EXPECT_EQ(table.LocalizedString("empty", "b"), kNoStringError);
  EXPECT_EQ(table.LocalizedString("two", "b"), "b of two");
  // "after" came after kEndMarker, so it belongs to no group.
  EXPECT_EQ(table.LocalizedString("two", "after"), kNoStringError);
}

// Selects a Turkish LC_CTYPE for the test's lifetime, compiling the locale
// into a temporary folder when the system has its source but not the locale.
class TurkishLocale {
 public:
  // setlocale returns a string that later calls may overwrite, so its name is copied before the
  // locale is changed.
  TurkishLocale() : previous_(std::setlocale(LC_CTYPE, nullptr)) {
    if (std::setlocale(LC_CTYPE, "tr_TR.UTF-8")) return;
    // Without the locale source nothing is changed, active() stays false and the test skips.
    if (access("/usr/share/i18n/locales/tr_TR", R_OK) != 0) return;
    // localedef compiles the locale into dir_; LOCPATH then makes the C library look there, and
    // the command's output is discarded.
    const std::string command = "localedef -i tr_TR -f UTF-8 '" + dir_.file("tr_TR.UTF-8") +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    setenv("LOCPATH", dir_.path().c_str(), 1);
    // Only a LOCPATH set here is removed again by the destructor.
    ownsLocPath_ = true;
    std::setlocale(LC_CTYPE, "tr_TR.UTF-8");
  }
  ~TurkishLocale() {
    if (ownsLocPath_) unsetenv("LOCPATH");
    std::setlocale(LC_CTYPE, previous_.c_str());
  }
  // Under Turkish case rules lower-case i upper-cases to U+0130, so this tells whether the Turkish
  // LC_CTYPE really took effect.
  bool active() const { return std::towupper(L'i') == 0x130; }

 private:
  // Members are built before the constructor body runs, so dir_ exists when localedef writes into
  // it.
  support::TempDir dir_{"locale"};
  std::string previous_;
  bool ownsLocPath_ = false;
};

TEST(BuildStringTable, AsciiKeysMatchInATurkishLocale) {
  // There 'i' turns into U+0130, an initial with no index slot, so keys like
  // "Input" would be lost if ASCII letters followed the locale.
  TurkishLocale turkish;
  if (!turkish.active()) GTEST_SKIP() << "no Turkish locale available";
  StringTable table = BuildStringTable();
  // All three keys start with "i"; a locale-driven ToUpper would turn that into U+0130, which has
  // no index slot.
  EXPECT_EQ(table.LocalizedString("preferences", "input"), "Input");
  EXPECT_EQ(table.LocalizedString("PREFERENCES", "ITALIC"), "Italic");
  EXPECT_EQ(table.LocalizedString("msg", "INVALID WIDTH"), "Invalid resize width value!");
  // Non-ASCII letters still follow the locale.
  EXPECT_EQ(ToUpper("\xC3\xA7i"), "\xC3\x87I");
}

// Returns the first group whose first to last range holds entry, or an empty name when none does;
// an empty group, with last below first, holds nothing.
std::string GroupOf(const StringTable& table, size_t entry) {
  for (const StringGroup& group : table.groups()) {
    if (static_cast<int32_t>(entry) >= group.first && static_cast<int32_t>(entry) <= group.last) {
      return group.name;
    }
  }
  return {};
}

// Each test gets its own temporary folder, removed with the fixture.
class LanguageFile : public ::testing::Test {
 protected:
  support::TempDir dir{"strings"};
};

TEST_F(LanguageFile, ReplacesTheTextsItNamesAndKeepsTheRest) {
  // Section and key names in other cases still match, surrounding blanks are trimmed, the first
  // "Medium" wins, unknown keys and groups are skipped, and only the first [Preferences] section
  // is read.
  const std::string path = dir.write(
      "de.ini",
      "\xEF\xBB\xBF[preferences]\r\n"
      "TITLE = Einstellungen... \r\n"
      "check for updates=\tNach Updates suchen:\r\n"
      "Medium=Mittel\r\n"
      "Medium=ignored, the first one counts\r\n"
      "Not A Key=nowhere\r\n"
      "[Msg]\r\n"
      "Conversion complete=Konvertierung abgeschlossen\r\n"
      "Warning=\r\n"
      "[About]\r\n"
      "Title=\xC3\x9C\x62\x65r...\r\n"
      "[Preferences]\r\n"
      "Never=a second section of a name is not read\r\n"
      "[No Such Group]\r\nTitle=x\r\n");
  // The built-in texts are laid out first; the file then replaces only what it names.
  StringTable table = BuildStringTable(path);
  struct Case { const char* group; const char* key; const char* text; };
  const Case cases[] = {
      {"Preferences", "Title", "Einstellungen..."},
      {"Preferences", "Check for Updates", "Nach Updates suchen:"},
      {"Preferences", "Medium", "Mittel"},
      {"Preferences", "Never", "Never"},
      {"Preferences", "Large", "Large"},
      {"Msg", "Conversion complete", "Konvertierung abgeschlossen"},
      {"Msg", "Warning", ""},  // present but empty still replaces
      {"Msg", "Error", "Error"},
      {"About", "Title", "\xC3\x9C\x62\x65r..."},
      {"Uninstall", "Title", "Uninstall"},
      {"Menu", "File", "File"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(table.LocalizedString(c.group, c.key), c.text) << c.group << "/" << c.key;
  }
  // Both "Medium" entries answer the same.
  const StringGroup& prefs = table.groups()[5];
  for (int32_t k = prefs.first; k <= prefs.last; ++k) {
    // "Medium" is stored twice, and both slots must get the new text, since a lookup may land on
    // either.
    if (table.keys()[static_cast<size_t>(k)] == u"MEDIUM") {
      EXPECT_EQ(table.texts()[static_cast<size_t>(k)], "Mittel");
    }
  }
}

// Without the mark, the high byte is read as Latin-1 and stored as two UTF-8 bytes.
TEST_F(LanguageFile, WithoutByteOrderMarkIsReadAsLatin1) {
  const std::string path = dir.write("fr.ini", "[Dialog]\nCancel=Annul\xE9\n");
  EXPECT_EQ(BuildStringTable(path).LocalizedString("Dialog", "Cancel"), "Annul\xC3\xA9");
}

TEST_F(LanguageFile, ThatCannotBeReadLeavesTheBuiltInTexts) {
  const std::string unreadable = dir.write("locked.ini", "[Menu]\nFile=Datei\n");
  chmod(unreadable.c_str(), 0);
  // Root ignores the cleared mode bits, and then an empty path takes the locked file's place so
  // the loop expects nothing false.
  const bool rootReadsAnyway = access(unreadable.c_str(), R_OK) == 0;
  // /dev/null reads as an empty file, and the folder is no regular file.
  const std::string paths[] = {"", dir.file("missing.ini"), dir.path(), "/dev/null",
                               rootReadsAnyway ? std::string() : unreadable};
  for (const std::string& path : paths) {
    EXPECT_EQ(BuildStringTable(path).LocalizedString("Menu", "File"), "File") << path;
  }
}

// Random bytes, cut-off and oversized files, and random lookups: the table
// keeps its shape, built-in texts survive whatever is unusable, and every
// lookup answers with a text of the table or the error text.
TEST_F(LanguageFile, BadInputNeverBreaksTheTable) {
  // A fixed seed gives the same files and lookups on every run.
  std::mt19937 random(20261211);
  const auto randomBytes = [&](size_t n) {
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
  };
  const StringTable english = BuildStringTable();
  const std::string good =
      "\xEF\xBB\xBF[Menu]\nFile=Datei\nExit=Beenden\n[General]\nReady=Bereit\n"
      "[Msg]\nError=Fehler\n";

  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) files.push_back(randomBytes(random() % 4096));
  for (int i = 0; i < 20; ++i) files.push_back("\xEF\xBB\xBF" + randomBytes(random() % 512));
  for (size_t cut = 0; cut <= good.size(); cut += 3) files.push_back(good.substr(0, cut));
  // 5u << 20 appends 5,242,880 bytes after the usable text.
  files.push_back(good + std::string(5u << 20, 'x'));  // beyond any real language file

  for (size_t f = 0; f < files.size(); ++f) {
    const std::string path = dir.write("lang.ini", files[f]);
    StringTable table = BuildStringTable(path);
    // Group and key layout come only from the built-in source, whatever the file holds.
    ASSERT_EQ(table.groups().size(), english.groups().size()) << f;
    ASSERT_EQ(table.keys(), english.keys()) << f;
    // An oversized file is refused whole, so not even its leading usable part changes texts.
    if (files[f].size() > IniDocument::kMaxFileBytes) {
      EXPECT_EQ(table.texts(), english.texts());
    }
    for (size_t k = 1; k < table.texts().size(); ++k) {
      const std::string& text = table.texts()[k];
      if (text == english.texts()[k]) continue;
      // Only the usable file changes texts, and then to (a prefix of) its value.
      EXPECT_EQ(files[f].rfind(good.substr(0, 3), 0), 0u) << f << " changed entry " << k;
      EXPECT_NE(good.find(text), std::string::npos) << f << " gave " << text;
    }
    for (int i = 0; i < 20; ++i) {
      // k runs from 1 up to the last index, skipping the empty slot 0.
      const size_t k = 1 + random() % (table.keys().size() - 1);
      std::string key = Utf16ToUtf8(table.keys()[k]);
      // The stored key is upper case; lowering random ASCII letters checks case-blind matching.
      for (char& c : key) {
        if (random() % 2) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      }
      const std::string text = table.LocalizedString(GroupOf(table, k), key);
      // MEDIUM fills two slots, so its lookup need not answer from slot k.
      if (table.keys()[k] != u"MEDIUM") {
        EXPECT_EQ(text, table.texts()[k]) << key;
      }
    }
    for (int i = 0; i < 50; ++i) {
      // Random group names mostly miss, so half the lookups use "Menu"; the first key is 100000
      // random bytes, the rest under 12.
      const std::string group = random() % 2 ? randomBytes(random() % 20) : "Menu";
      const std::string key = randomBytes(random() % (i == 0 ? 100000 : 12));
      const std::string text = table.LocalizedString(group, key);
      if (text == kNoStringError) continue;
      // Any answer that is not the error text must be one of the table's texts.
      EXPECT_NE(std::find(table.texts().begin(), table.texts().end(), text), table.texts().end());
    }
  }
}

TEST_F(LanguageFile, OverlongLinesAreCutNotFatal) {
  // A line of 200000 "=" signs has an empty key and an overlong value; it and the long File value
  // must be cut, and reading must go on to the next line.
  const std::string path = dir.write(
      "long.ini", "[Menu]\n" + std::string(200000, '=') + "\nFile=" + std::string(70000, 'D') +
                      "\nExit=Ende\n");
  StringTable table = BuildStringTable(path);
  const std::string file = table.LocalizedString("Menu", "File");
  // The exact cut is not fixed here, only that it falls well inside the 70000 bytes and keeps only
  // "D" bytes.
  EXPECT_GT(file.size(), 1000u);
  EXPECT_LT(file.size(), 70000u);
  EXPECT_EQ(file.find_first_not_of('D'), std::string::npos);
  // Exit still reads after the long lines, so parsing resumes at the next line end.
  EXPECT_EQ(table.LocalizedString("Menu", "Exit"), "Ende");
}

}  // namespace
}  // namespace kelvaro::text
