/*
 * Holds one constant keyword table per KeywordTable value and looks codes up in either direction
 * by a linear scan. KeywordsOf indexes kTables by the enumerator's number, so kTables must list
 * the tables in the enum's order. KeywordToCode upper-cases its input before an exact compare, so
 * every stored spelling must be upper-case to be found. CodeToKeyword returns the first row with
 * the code, so row order decides which spelling is printed.
 */
#include "settings/keywords.h"

#include <array>

#include "text/ascii.h"

namespace kelvaro {

namespace {

constexpr Keyword kDdsLoadAs[] = {{"AUTO", 0}, {"BGRA", 1}, {"RGBA", 2}};
constexpr Keyword kRawLoadAs[] = {{"AUTO", 0}, {"8", 1},    {"16", 2},
                                  {"24", 3},   {"48HS", 4}, {"48", 5}};
constexpr Keyword kFrameLoading[] = {
    {"ALL", 0}, {"FIRST", 1}, {"MIDDLE", 2}, {"LAST", 3}, {"RANDOM", 4}};
constexpr Keyword kToneMapping[] = {
    {"NONE", 0}, {"LINEAR", 1}, {"AL", 2}, {"DRR", 3}, {"GD", 4}};
// Several formats share this table, so one code has several spellings; the
// order below makes the first spelling of each code the one shown.
constexpr Keyword kCompression[] = {
    {"NONE", 0},      {"RLE", 1},      {"ZIP", 1},          {"PIZ", 2},
    {"PXR24", 3},     {"B44", 4},      {"ZLIB1", 1},        {"ZLIB6", 2},
    {"ZLIB9", 3},     {"CCITTFAX3", 1}, {"CCITTFAX4", 2},   {"PACKBITS", 3},
    {"DEFLATE", 4},   {"ADOBEDEFLATE", 5}, {"LZW", 6},      {"JPEG", 7},
    {"LOGLUV", 8}};
constexpr Keyword kColorTable[] = {{"AUTO", 0}, {"EXACT", 1}};
constexpr Keyword kColorMode[] = {{"RGB", 0}, {"CMYK", 1}, {"LAB", 2}};
constexpr Keyword kChromaSubsampling[] = {{"NONE", 0}, {"LOW", 1}, {"MEDIUM", 2}, {"HIGH", 3}};
constexpr Keyword kJpegSaveAs[] = {
    {"STANDARD", 0}, {"SIMPLE", 1}, {"OPTIMIZED", 2}, {"PROGRESSIVE", 3}};
constexpr Keyword kRotationType[] = {{"SIMPLE", 0}, {"ADVANCED", 1}};
constexpr Keyword kSizeUnit[] = {{"PIXELS", 0}, {"PERCENT", 1}};
constexpr Keyword kResizeType[] = {{"ALLIMAGES", 0}, {"LARGEIMAGES", 1}};
constexpr Keyword kResizeAlgorithm[] = {{"BOX", 0},     {"BILINEAR", 1},   {"BSPLINE", 2},
                                        {"BICUBIC", 3}, {"CATMULLROM", 4}, {"LANCZOS", 5}};
constexpr Keyword kDitherAlgorithm[] = {{"FS", 0},       {"BAYER4", 1},    {"BAYER8", 2},
                                        {"BAYER16", 3},  {"CLUSTER6", 4},  {"CLUSTER8", 5},
                                        {"CLUSTER16", 6}};
constexpr Keyword kFrameType[] = {{"NONE", 0}, {"SOLID", 1}};
constexpr Keyword kWatermarkType[] = {{"NONE", 0}, {"TEXT", 1}, {"IMAGE", 2}};
constexpr Keyword kFontStyle[] = {{"REGULAR", 0}, {"BOLD", 1}, {"ITALIC", 2}, {"BOLDITALIC", 3}};
// "STRIKETHROUGHT" is the spelling users' scripts and profiles already carry.
constexpr Keyword kFontEffect[] = {{"NONE", 0}, {"UNDERLINE", 1}, {"STRIKETHROUGHT", 2}};
constexpr Keyword kTextAlignment[] = {{"LEFT", 0}, {"CENTER", 1}, {"RIGHT", 2}};
constexpr Keyword kBoundary[] = {{"IMAGE", 0}, {"FRAME", 1}};
constexpr Keyword kPosition[] = {{"TOPLEFT", 0},      {"TOPCENTER", 1},    {"TOPRIGHT", 2},
                                 {"MIDDLELEFT", 3},   {"MIDDLECENTER", 4}, {"MIDDLERIGHT", 5},
                                 {"BOTTOMLEFT", 6},   {"BOTTOMCENTER", 7}, {"BOTTOMRIGHT", 8}};
// With a single entry, every text maps to 0, whether it matches "FIXED" or not.
constexpr Keyword kSizeMode[] = {{"FIXED", 0}};
constexpr Keyword kFileTimestamp[] = {{"CURRENT", 0}, {"ORIGINAL", 1}, {"CUSTOM", 2}};
constexpr Keyword kExistingPsd[] = {{"REPLACE", 0}, {"SKIP", 1}, {"ASK", 2}};

// Indexed by KeywordTable.
constexpr std::array<std::span<const Keyword>, 24> kTables = {
    kDdsLoadAs,       kRawLoadAs,     kFrameLoading,  kToneMapping,       kCompression,
    kColorTable,      kColorMode,     kChromaSubsampling, kJpegSaveAs,    kRotationType,
    kSizeUnit,        kResizeType,    kResizeAlgorithm, kDitherAlgorithm, kFrameType,
    kWatermarkType,   kFontStyle,     kFontEffect,    kTextAlignment,     kBoundary,
    kPosition,        kSizeMode,      kFileTimestamp, kExistingPsd,
};
// This checks only the count. A table moved out of the enum's order would still compile and answer
// under the wrong enumerator.
static_assert(kTables.size() == static_cast<size_t>(KeywordTable::ExistingPsd) + 1);

}  // namespace

std::span<const Keyword> KeywordsOf(KeywordTable table) {
  // There is no range check, so table must be one of the declared enumerators.
  return kTables[static_cast<size_t>(table)];
}

int KeywordToCode(KeywordTable table, std::string_view text) {
  // For example, " bicubic " becomes "BICUBIC", which gives 3 in the ResizeAlgorithm table. Any
  // inner spaces stay and then match nothing.
  const std::string wanted = text::AsciiUpper(text::TrimSpaces(text));
  for (const Keyword& k : KeywordsOf(table)) {
    if (k.text == wanted) return k.code;
  }
  // Every table lists a keyword with code 0 first, so an unknown word reads back as that keyword.
  // For example, "XYZ" in the DitherAlgorithm table gives the code of "FS".
  return 0;
}

std::string CodeToKeyword(KeywordTable table, int code) {
  for (const Keyword& k : KeywordsOf(table)) {
    // The scan runs from the front. In the Compression table, code 2 gives "PIZ", not "ZLIB6" or
    // "CCITTFAX4". Code 9 gives the empty string.
    if (k.code == code) return std::string(k.text);
  }
  return {};
}

}  // namespace kelvaro
