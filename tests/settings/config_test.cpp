/*
 * Tests how settings are written by FormatConfig and SaveConfig and read by ReadConfig and
 * LoadConfig, against a golden file of defaults and many built inputs. Most checks parse or format
 * in memory through read() and FormatConfig, and some go through a temporary file. Fields are
 * compared as text with show and rowOf, which find a row of the SettingFields table by section and
 * key. The tests cover byte-for-byte output, round trips of every written field, key order, line
 * and length handling, number parsing, upgrades from older CFG versions, text encoding, damaged
 * files and paths that cannot be opened.
 */
#include <gtest/gtest.h>

#include <climits>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "settings/config.h"
#include "settings/field_values.h"
#include "support/temp_dir.h"

namespace kelvaro {
namespace {

using namespace std::string_literals;
using testing::isWritten;
using testing::show;

const std::string kJpg[] = {"jpg"};
const std::string kPsd[] = {"psd"};
// Both date fields are set to this value in defaultsAt so that formatted defaults can be compared
// byte for byte with the golden file.
constexpr LocalDate kFixedDate = 1700000000;

Settings defaultsAt(LocalDate date) {
  Settings s;
  ApplyDefaults(s, false);
  s.General.updateDate = date;
  s.Advanced.customTimestamp = date;
  return s;
}

// Fills a fresh record from parsed bytes without touching a file or LoadConfig; fields the bytes
// lack take their defaults (see MissingKeysTakeTheirDefaults).
Settings read(std::string_view bytes) {
  Settings s;
  ReadConfig(s, text::IniDocument::Parse(bytes));
  return s;
}

// Puts the mark bytes and a CRLF before the body; with the mark the reader takes the text as
// UTF-8, without it as Latin-1 (see ReadsAFileWithoutTheMarkAsLatin1).
std::string ini(std::string_view body) { return "\xEF\xBB\xBF\r\n"s + std::string(body); }

// Saving what was read and reading it again gives the same record: nothing
// written may read back differently.
void expectRereadsSame(Settings s) {
  Settings again = read(FormatConfig(s, kJpg, kPsd));
  again.General.cfg = s.General.cfg;  // always saved as the current version
  for (const SettingField& row : SettingFields()) {
    if (!isWritten(row, kJpg, kPsd)) continue;
    // Window keys are written only when saveWindowPosition is 1, so with any other value they read
    // back as defaults and are skipped here.
    if (std::string_view(row.section) == "Window" && s.General.saveWindowPosition != 1) continue;
    EXPECT_EQ(show(row, again), show(row, s)) << row.section << "/" << row.key;
  }
}

// Gives every field a value unlike its default, different from row to row.
void setDistinct(Settings& s, const SettingField& row, int index) {
  // Has one overload per field type held in the variant; each value depends on index, so no two
  // rows get the same one.
  struct Setter {
    Settings& s;
    const SettingField& row;
    int index;
    // Small fields get -1 down to -100 through index % 100, which stays inside int8_t; for
    // example, index 105 gives -1 - 5 = -6.
    void operator()(int8_t& (*ref)(Settings&)) const { ref(s) = static_cast<int8_t>(-1 - index % 100); }
    void operator()(CodeRef ref) const { ref.set(s, static_cast<int8_t>(-1 - index % 100)); }
    // For example, index 7 gives -100007.
    void operator()(int32_t& (*ref)(Settings&)) const { ref(s) = -100000 - index; }
    void operator()(float& (*ref)(Settings&)) const { ref(s) = 2.5f + static_cast<float>(index); }
    void operator()(std::string& (*ref)(Settings&)) const {
      // The text has non-ASCII bytes, so round trips are checked on more than ASCII, and it holds
      // the key and index, so every string differs.
      ref(s) = "v\xC3\xA9 " + std::string(row.key) + " " + std::to_string(index);
    }
  };
  // std::visit picks the overload that matches the pointer type or CodeRef stored in row.field.
  std::visit(Setter{s, row, index}, row.field);
}

TEST(SaveConfig, WritesTheDefaultsByteForByte) {
  const std::string golden =
      support::readFile(KELVARO_SOURCE_DIR "/tests/settings/golden/default_config.ini");
  // Stops here if the golden file came back empty, since the comparison below would then mean
  // nothing.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(FormatConfig(defaultsAt(kFixedDate), kJpg, kPsd), golden);
}

// The file with the value of one key of one section replaced.
std::string withValue(const std::string& file, const std::string& section, const std::string& key,
                      const std::string& value) {
  // The header is searched with its surrounding line ends so that text merely containing the
  // header is not matched; the key is then searched from the header on.
  const size_t start = file.find("\r\n[" + section + "]\r\n");
  const std::string line = "\r\n" + key + " = ";
  const size_t at = file.find(line, start);
  // A missing section or key is reported, and the file is given back unchanged.
  if (start == std::string::npos || at == std::string::npos) {
    ADD_FAILURE() << "no " << section << "/" << key;
    return file;
  }
  const size_t valueStart = at + line.size();
  // Everything from the value's line end onward is kept, so only the text after ' = ' changes; for
  // example, 'Key = 0' with value '7' becomes 'Key = 7'.
  return file.substr(0, valueStart) + value + file.substr(file.find("\r\n", valueStart));
}

// An enumerated setting keeps the code the file gives it, in its list or
// not, and the file is written back byte for byte.
TEST(SaveConfig, WritesEveryCodeBackAsItWasRead) {
  const std::string golden =
      support::readFile(KELVARO_SOURCE_DIR "/tests/settings/golden/default_config.ini");
  ASSERT_FALSE(golden.empty());
  // Reading the golden file and formatting it again must give the same bytes before any value is
  // changed.
  EXPECT_EQ(FormatConfig(read(golden), kJpg, kPsd), golden);
  struct Case { const char* section; const char* key; const char* inList; const char* outside; };
  // Each row pairs a code in the setting's list with one outside it, including negatives and the
  // int8_t extremes 127 and -128.
  const Case cases[] = {
      {"Transform", "Image Rotation Type", "1", "7"},
      {"Transform", "Image Width Unit", "1", "2"},
      {"Transform", "Image Height Unit", "1", "-3"},
      {"Transform", "Image Resize Type", "1", "127"},
      {"Transform", "Image Resize Algorithm", "5", "6"},
      {"Adjustment", "Image Dither Algorithm", "6", "-1"},
      {"Frame", "Do Frame", "1", "2"},
      {"Watermark", "Do Watermark", "2", "3"},
      {"Watermark", "Font Style", "3", "4"},
      {"Watermark", "Font Effect", "2", "-128"},
      {"Watermark", "Text Alignment", "2", "3"},
      {"Watermark", "Text Boundary", "1", "2"},
      {"Watermark", "Text Position", "0", "9"},
      {"Watermark", "Text Size", "0", "1"},
      {"Watermark", "Image Boundary", "1", "-2"},
      {"Watermark", "Image Position", "4", "100"},
      {"Watermark", "Image Size", "0", "-1"},
      {"Advanced", "File Timestamp", "2", "3"},
      {"Advanced", "Out Folders History", "0", "5"},
  };
  std::string allOutside = golden;
  for (const Case& c : cases) {
    // Each value is tried alone, and then all outside values together after the loop, so one
    // code's handling cannot hide another's.
    for (const char* value : {c.inList, c.outside}) {
      SCOPED_TRACE(std::string(c.section) + "/" + c.key + " = " + value);
      const std::string file = withValue(golden, c.section, c.key, value);
      Settings s = read(file);
      EXPECT_EQ(show(s, c.section, c.key), value);
      EXPECT_EQ(FormatConfig(s, kJpg, kPsd), file);
    }
    allOutside = withValue(allOutside, c.section, c.key, c.outside);
  }
  EXPECT_EQ(FormatConfig(read(allOutside), kJpg, kPsd), allOutside);
}

TEST(SaveConfig, RoundTripsEveryWrittenFieldAndLeavesTheRestAtDefault) {
  struct Lists { std::vector<std::string> input, output; };
  const Lists cases[] = {
      {{"jpg"}, {"psd"}},
      {{"raw", "gif", "dds", "ico", "psd", "tiff"},
       {"bmp", "exr", "jpg", "png", "psd", "tga", "tiff", "webp", "xpm"}},
  };
  for (const Lists& lists : cases) {
    SCOPED_TRACE(lists.input.size());
    Settings saved = defaultsAt(kFixedDate);
    int index = 0;
    // index++ gives each row its own index, so setDistinct makes every value unique.
    for (const SettingField& row : SettingFields()) setDistinct(saved, row, index++);
    // Window keys are written only at 1, so this value makes those fields take part in the round
    // trip.
    saved.General.saveWindowPosition = 1;
    saved.File.csvDelimiter = "|";  // never written, and a word would be translated

    support::TempDir dir("config");
    const std::string path = dir.file("config.ini");
    // The second case lists many formats, so the per-format keys of both sections are written;
    // keys of formats not listed must load back as defaults.
    ASSERT_TRUE(SaveConfig(saved, path, lists.input, lists.output));
    Settings loaded;
    ASSERT_TRUE(LoadConfig(loaded, path));

    Settings defaults = defaultsAt(kFixedDate);
    for (const SettingField& row : SettingFields()) {
      std::string expected = isWritten(row, lists.input, lists.output) ? show(row, saved)
                                                                       : show(row, defaults);
      // CFG is always written as the current version, 19, whatever the record held.
      if (std::string_view(row.key) == "CFG") expected = "19";
      EXPECT_EQ(show(row, loaded), expected) << row.section << "/" << row.key;
    }
  }
}

// Collects the key names of one section in file order, taking each name before ' = '. It stops at
// the '; ' line the output puts after each section, or at the end of the file.
std::vector<std::string> sectionLines(const std::string& file, const std::string& section) {
  std::vector<std::string> lines;
  size_t at = file.find("[" + section + "]\r\n");
  if (at == std::string::npos) return lines;
  // Skips past the header's CRLF to the first key line.
  at = file.find("\r\n", at) + 2;
  for (;;) {
    const size_t end = file.find("\r\n", at);
    std::string line = file.substr(at, end - at);
    if (line == "; " || end == std::string::npos) break;
    lines.push_back(line.substr(0, line.find(" = ")));
    at = end + 2;
  }
  return lines;
}

TEST(SaveConfig, WritesFormatKeysInTheOrderOfTheLists) {
  const std::string input[] = {"tiff", "dds", "jpg"};
  const std::string output[] = {"webp", "bmp"};
  const std::string file = FormatConfig(defaultsAt(kFixedDate), input, output);
  // Input gets Format, then the keys of each listed format in list order: jpg adds none here, and
  // tiff before dds fixes their order.
  EXPECT_EQ(sectionLines(file, "Input"),
            (std::vector<std::string>{"Format", "TIFF Frame Loading", "DDS Load As"}));
  EXPECT_EQ(sectionLines(file, "Output"),
            (std::vector<std::string>{"Format", "WEBP BPP", "WEBP Quality", "BMP BPP",
                                      "BMP Compression", "BMP Color Table"}));
}

TEST(SaveConfig, WritesWindowKeysOnlyWhileThePositionIsSaved) {
  Settings s = defaultsAt(kFixedDate);
  s.General.saveWindowPosition = 0;
  // With 0 the Window section is only its header between two '; ' lines, with no keys.
  EXPECT_NE(FormatConfig(s, kJpg, kPsd).find("\r\n; \r\n[Window]\r\n; \r\n[Interface]\r\n"),
            std::string::npos);
  // 2 counts as not saving too, so only the value 1 turns the keys on.
  s.General.saveWindowPosition = 2;
  EXPECT_TRUE(sectionLines(FormatConfig(s, kJpg, kPsd), "Window").empty());
}

TEST(SaveConfig, WritesGammaWithSixDecimals) {
  struct Case { float gamma; const char* text; };
  const Case cases[] = {{1.0f, "1.000000"}, {0.01f, "0.010000"}, {2.5f, "2.500000"},
                        {-0.5f, "-0.500000"}};
  for (const Case& c : cases) {
    Settings s = defaultsAt(kFixedDate);
    s.Adjustment.correction.imageGamma = c.gamma;
    EXPECT_NE(FormatConfig(s, kJpg, kPsd).find("\r\nImage Gamma = "s + c.text + "\r\n"),
              std::string::npos)
        << c.text;
  }
}

TEST(SaveConfig, KeepsEveryValueOnItsOwnLine) {
  struct Case { const char* section; const char* key; std::string value; std::string reread; };
  // 70000 single bytes and 40000 two-byte pairs (80000 bytes) are long enough that a cut could
  // fall inside a pair.
  const std::string longValue(70000, 'x');
  std::string accents;
  for (int i = 0; i < 40000; ++i) accents += "\xC3\xA9";
  // Each CR or LF becomes one space, so CRLF gives two. Leading and trailing blanks and tabs are
  // dropped, NUL bytes are removed, and a value that looks like a section, key or comment stays
  // plain text on its own line.
  const Case cases[] = {
      {"Watermark", "Text", "line one\r\nline two", "line one  line two"},
      {"Watermark", "Text", "a\nb\rc", "a b c"},
      {"File", "Recent Out Folders", "/a/\n[General]\nCFG = 3\n", "/a/ [General] CFG = 3"},
      {"General", "Language", "; [x] = y", "; [x] = y"},
      {"Advanced", "Filename Mask", "  %filename%.%ext%  ", "%filename%.%ext%"},
      {"Watermark", "Font", "\tArial", "Arial"},
      {"Watermark", "Image", "/a\0b.png"s, "/ab.png"},
  };
  for (const Case& c : cases) {
    Settings s = defaultsAt(kFixedDate);
    // std::get requires the row to hold a string field, and every key listed above does.
    std::get<std::string& (*)(Settings&)>(testing::rowOf(c.section, c.key).field)(s) = c.value;
    Settings again = read(FormatConfig(s, kJpg, kPsd));
    EXPECT_EQ(show(again, c.section, c.key), c.reread) << c.key;
    // The injected text must not have made a new CFG or any other key, so CFG stays at the current
    // version and Clean Recent Files at its default 0.
    EXPECT_EQ(again.General.cfg, 19);
    EXPECT_EQ(again.Privacy.cleanRecentFiles, 0);
  }
  // Over-long values are cut where the reader would cut them, and never
  // inside a character.
  for (const std::string& value : {longValue, accents}) {
    Settings s = defaultsAt(kFixedDate);
    s.Watermark.text = value;
    // A second field set next to the long value must survive, so the long value cannot have
    // disturbed the other lines.
    s.Watermark.fontSize = 33;
    const std::string file = FormatConfig(s, kJpg, kPsd);
    Settings again = read(file);
    EXPECT_EQ(again.Watermark.fontSize, 33);
    ASSERT_GT(again.Watermark.text.size(), 60000u);
    // What reads back must be a prefix of what was set.
    EXPECT_EQ(value.compare(0, again.Watermark.text.size(), again.Watermark.text), 0);
    // Invalid UTF-8 reads back as this replacement sequence (see SurvivesDamagedFiles), so its
    // absence shows the cut never split a two-byte pair.
    EXPECT_EQ(again.Watermark.text.find("\xEF\xBF\xBD"), std::string::npos);
    // The cut value must then survive another save and read unchanged.
    expectRereadsSame(again);
  }
}

TEST(LoadConfig, ReadsNamesInAnyLetterCaseAndKeysOnlyInTheirSection) {
  // Names match in any letter case, and Language under Watermark is not taken as the General key,
  // so the language stays de.
  Settings s = read(ini("[general]\r\nlanguage = de\r\n[WATERMARK]\r\nFONT SIZE = 20\r\n"
                        "Language = fr\r\n[Interface]\r\nui theme = dark\r\n"));
  EXPECT_EQ(s.General.language, "de");
  EXPECT_EQ(s.Watermark.fontSize, 20);
  EXPECT_EQ(s.Interface.uiTheme, "dark");
}

TEST(LoadConfig, MissingKeysTakeTheirDefaults) {
  Settings s = read(ini("[Frame]\r\nSolid Left = 4\r\n"));
  EXPECT_EQ(s.Frame.solidLeft, 4);
  // A file with no CFG key reads as version 0, not the 19 that saving writes.
  EXPECT_EQ(s.General.cfg, 0);
  EXPECT_EQ(s.Window.x, 100);
  EXPECT_EQ(s.Window.y, 100);
  EXPECT_EQ(s.Transform.resize.keepAspectRatio, 1);
  EXPECT_EQ(s.Watermark.textPosition, Position::BottomRight);
  EXPECT_EQ(s.File.txtFields, "username,password,firstname,lastname,title,sex,notes");
  EXPECT_NE(s.General.updateDate, 0);
  EXPECT_NE(s.Advanced.customTimestamp, 0);
}

TEST(LoadConfig, ReadsNumbers) {
  struct Case { const char* section; const char* key; const char* value; std::string expected; };
  // Traced: 257 keeps its low byte, 1; -129 is 0xFFFFFF7F, whose low byte 0x7F gives 127; 255 as
  // int8_t is -1; 300 is 256 + 44. 99999999999 is first held to INT32_MAX, as the Font Size rows
  // show, and its low byte 0xFF gives -1.
  const Case cases[] = {
      // Flag, code and small fields keep the low 8 bits.
      {"Frame", "Do Frame", "257", "1"},
      {"Frame", "Do Frame", "-129", "127"},
      {"Frame", "Do Frame", "255", "-1"},
      {"Advanced", "Out Folders Number", "300", "44"},
      {"Frame", "Do Frame", "99999999999", "-1"},
      // Whole numbers: leading digits only, 32 bits at most.
      {"Watermark", "Font Size", "99999999999", std::to_string(INT32_MAX)},
      {"Watermark", "Font Size", "-99999999999", std::to_string(INT32_MIN)},
      {"Watermark", "Font Size", "+12px", "12"},
      {"Watermark", "Font Size", "px", "0"},
      {"Watermark", "Font Size", "", "0"},
      {"General", "Update Date", "1700000000", "1700000000"},
      // Gamma: a decimal number; anything else keeps the default.
      {"Adjustment", "Image Gamma", "2.500000", std::to_string(2.5f)},
      {"Adjustment", "Image Gamma", "+0.75", std::to_string(0.75f)},
      {"Adjustment", "Image Gamma", "3,5", std::to_string(3.0f)},
      {"Adjustment", "Image Gamma", "abc", std::to_string(1.0f)},
      {"Adjustment", "Image Gamma", "1e999", std::to_string(1.0f)},
  };
  for (const Case& c : cases) {
    // Each case is a file of its own with one section and one key.
    Settings s = read(ini("["s + c.section + "]\r\n" + c.key + " = " + c.value + "\r\n"));
    EXPECT_EQ(show(s, c.section, c.key), c.expected) << c.key << " = " << c.value;
  }
}

TEST(LoadConfig, ReadsKeysThatAreNeverWritten) {
  // These keys are read but never written back, and TxtFields loses its surrounding blanks.
  Settings s = read(ini("[Window]\r\nHide Passwords = 1\r\nShow Character Set = 0\r\n"
                        "[File]\r\nTxtFields =  a,b  \r\nRecent Files = x.jpg\r\n"
                        "[Privacy]\r\nClean Recent Files = 300\r\n"));
  EXPECT_EQ(s.Window.hidePasswords, 1);
  EXPECT_EQ(s.Window.showCharacterSet, 0);
  EXPECT_EQ(s.File.txtFields, "a,b");
  EXPECT_EQ(s.File.recentFiles, "x.jpg");
  const std::string file = FormatConfig(s, kJpg, kPsd);
  // None of the never-written keys appear anywhere in the output, CsvDelimiter included even
  // though it was never set.
  for (const char* key : {"Hide Passwords", "Show Character Set", "TxtFields", "CsvDelimiter"}) {
    EXPECT_EQ(file.find(key), std::string::npos) << key;
  }
  // Both keys are written back; Clean Recent Files keeps 300 rather than its low byte, so it is a
  // whole-number field.
  EXPECT_NE(file.find("\r\nRecent Files = x.jpg\r\n"), std::string::npos);
  EXPECT_NE(file.find("\r\nClean Recent Files = 300\r\n"), std::string::npos);
}

TEST(LoadConfig, TranslatesTheCsvDelimiterWords) {
  struct Case { const char* value; const char* expected; };
  // The words are trimmed and must match whole: 'tabs' stays as written, and any other text is
  // kept as it is.
  const Case cases[] = {{"tab", "\t"}, {"space", " "}, {"crlf", "\r\n"}, {";", ";"},
                        {"  tab  ", "\t"}, {"tabs", "tabs"}};
  for (const Case& c : cases) {
    EXPECT_EQ(read(ini("[File]\r\nCsvDelimiter = "s + c.value + "\r\n")).File.csvDelimiter,
              c.expected)
        << c.value;
  }
  // With no key, the delimiter is a comma.
  EXPECT_EQ(read(ini("")).File.csvDelimiter, ",");
}

TEST(LoadConfig, UpgradesOlderLayouts) {
  struct Case { const char* file; const char* section; const char* key; const char* expected; };
  // A file without CFG counts as version 0 and gets '.%ext%' added to its filename mask; a mask
  // with only upper-case %EXT% gets it too. At CFG 10 a mask that already holds %ext% is kept, and
  // from CFG 11 on the mask is left alone.
  const Case cases[] = {
      {"[Advanced]\r\nFilename Mask = %filename%\r\n", "Advanced", "Filename Mask",
       "%filename%.%ext%"},
      {"[Advanced]\r\nFilename Mask = %filename%.%EXT%\r\n", "Advanced", "Filename Mask",
       "%filename%.%EXT%.%ext%"},
      {"[General]\r\nCFG = 10\r\n[Advanced]\r\nFilename Mask = %ext%-%filename%\r\n", "Advanced",
       "Filename Mask", "%ext%-%filename%"},
      {"[General]\r\nCFG = 11\r\n[Advanced]\r\nFilename Mask = %filename%\r\n", "Advanced",
       "Filename Mask", "%filename%"},
      {"[General]\r\nCFG = 13\r\n[Input]\r\nRAW Load As = 1\r\n", "Input", "RAW Load As", "3"},
      {"[General]\r\nCFG = 13\r\n[Input]\r\nRAW Load As = 0\r\n", "Input", "RAW Load As", "0"},
      {"[General]\r\nCFG = 14\r\n[Input]\r\nRAW Load As = 1\r\n", "Input", "RAW Load As", "1"},
      {"[General]\r\nCFG = 13\r\n[Input]\r\nRAW Load As = 99999999999\r\n", "Input",
       "RAW Load As", "2147483647"},
      {"[General]\r\nCFG = 18\r\n[Input]\r\nPSD Color Mode = 0\r\nPSD Color Model = 2\r\n", "Input",
       "PSD Color Mode", "2"},
      {"[General]\r\nCFG = 18\r\n[Input]\r\nPSD Color Mode = 1\r\nPSD Color Model = 0\r\n", "Input",
       "PSD Color Mode", "1"},
      {"[General]\r\nCFG = 19\r\n[Input]\r\nPSD Color Mode = 0\r\nPSD Color Model = 2\r\n", "Input",
       "PSD Color Mode", "0"},
      {"[General]\r\nCFG = 18\r\n[Output]\r\nTIFF Color Model = 1\r\n", "Output", "TIFF Color Mode",
       "1"},
      {"[General]\r\nCFG = 18\r\n[Input]\r\nTIFF Color Model = 1\r\n", "Output", "TIFF Color Mode",
       "0"},
      {"[General]\r\nCFG = 18\r\n[Advanced]\r\nFilename Mask = x\r\n", "General", "CFG", "18"},
  };
  // RAW Load As 1 becomes 3 at CFG 13 but not at 14, and an overlong number is held to INT32_MAX.
  // At CFG 18 a PSD Color Model of 2 overrides Mode 0, while Model 0 leaves Mode 1. Output TIFF
  // Color Model moves to TIFF Color Mode, but the Input key does not. The upgrade does not change
  // the CFG that was read.
  for (const Case& c : cases) {
    Settings s = read(ini(c.file));
    EXPECT_EQ(show(s, c.section, c.key), c.expected) << c.file;
  }
}

TEST(LoadConfig, ReadsAFileWithoutTheMarkAsLatin1) {
  // Without the mark, a byte above 127 is taken as Latin-1 and stored in its UTF-8 form; with the
  // mark, the same text is kept as it is.
  EXPECT_EQ(read("[Watermark]\r\nText = caf\xE9\r\n").Watermark.text, "caf\xC3\xA9");
  EXPECT_EQ(read(ini("[Watermark]\r\nText = caf\xC3\xA9\r\n")).Watermark.text, "caf\xC3\xA9");
}

TEST(LoadConfig, SurvivesDamagedFiles) {
  struct Case { const char* name; std::string bytes; const char* section; const char* key;
                const char* expected; };
  const std::string longLine = "[Watermark]\r\nText = " + std::string(200000, 'x') + "\r\n";
  // A line without an equals sign is skipped and reading goes on. The first of duplicate keys or
  // sections wins, an unclosed header still opens its section, keys before any header are ignored,
  // and a bare CR ends a line. NUL bytes are dropped, and each invalid UTF-8 byte becomes one
  // replacement sequence.
  const Case cases[] = {
      {"empty", "", "General", "CFG", "0"},
      {"lone mark", "\xEF\xBB\xBF", "Interface", "UI Size", "2"},
      {"mark and line end", "\xEF\xBB\xBF\r\n", "Interface", "UI Size", "2"},
      {"no equals sign", ini("[Interface]\r\nUI Theme\r\nUI Size = 3\r\n"), "Interface", "UI Size",
       "3"},
      {"duplicate key", ini("[Interface]\r\nUI Size = 3\r\nUI Size = 4\r\n"), "Interface",
       "UI Size", "3"},
      {"duplicate section", ini("[Interface]\r\nUI Size = 3\r\n[Interface]\r\nUI Size = 4\r\n"),
       "Interface", "UI Size", "3"},
      {"long line", longLine + "Font Size = 20\r\n", "Watermark", "Font Size", "20"},
      {"NUL bytes", ini("[Interface]\r\nUI Theme = a\0b\r\nUI Size = 3\0\r\n"s), "Interface",
       "UI Size", "3"},
      {"invalid UTF-8", ini("[General]\r\nLanguage = \xFF\xC3\r\n"), "General", "Language",
       "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"unclosed section", ini("[Interface\r\nUI Size = 3\r\n"), "Interface", "UI Size", "3"},
      {"keys before any section", ini("UI Size = 3\r\n"), "Interface", "UI Size", "2"},
      {"CR line ends", ini("[Interface]\rUI Size = 3\r"), "Interface", "UI Size", "3"},
      {"only a key", ini("="), "General", "Language", "en"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = read(c.bytes);
    EXPECT_EQ(show(s, c.section, c.key), c.expected);
    // Whatever was read from a damaged file must also save and read back unchanged.
    expectRereadsSame(s);
  }
}

TEST(LoadConfig, FallsBackToTheWindowDefaultsWhenTheFileCannotBeOpened) {
  support::TempDir dir("config");
  std::filesystem::create_directory(dir.file("folder.ini"));
  std::filesystem::create_symlink(dir.file("nowhere.ini"), dir.file("dangling.ini"));
  // A missing file, a folder, a dangling link and an empty path all fail to open.
  for (const std::string& path : {dir.file("missing.ini"), dir.file("folder.ini"),
                                  dir.file("dangling.ini"), std::string()}) {
    Settings s;
    s.Watermark.fontSize = 99;
    EXPECT_FALSE(LoadConfig(s, path, DesktopSize{1920, 1080})) << path;
    // On failure the record is reset to the defaults of a fresh config at version 19, so the
    // earlier 99 becomes the default 14.
    EXPECT_EQ(s.General.cfg, 19);
    EXPECT_EQ(s.Watermark.fontSize, 14);
    EXPECT_EQ(s.Transform.resize.keepAspectRatio, 1);
    // Here X and Y come from the desktop size given, not the fixed 100 that a file that opens
    // keeps.
    EXPECT_EQ(s.Window.x, 705);
    EXPECT_EQ(s.Window.y, 410);
  }
  // A file that opens keeps missing X and Y at 100 whatever the desktop.
  const std::string path = dir.write("config.ini", ini("[Window]\r\nWidth = 800\r\n"));
  Settings s;
  EXPECT_TRUE(LoadConfig(s, path, DesktopSize{1920, 1080}));
  EXPECT_EQ(s.Window.width, 800);
  EXPECT_EQ(s.Window.x, 100);
  EXPECT_EQ(s.Window.y, 100);
}

TEST(LoadConfig, DoesNotWaitForAWriterWhenThePathIsAFifo) {
  support::TempDir dir("config");
  const std::string path = dir.file("config.ini");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // The load runs in a child under a 10-second alarm. If opening the FIFO blocked while waiting
  // for a writer, SIGALRM would kill the child and the parent would see an abnormal exit.
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(10);
    Settings s;
    // Exit 0 requires LoadConfig to fail and leave the record at its defaults with CFG 19.
    _exit(LoadConfig(s, path) || s.General.cfg != 19 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "still waiting on the FIFO";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace kelvaro
