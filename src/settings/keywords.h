#pragma once
// The keyword spellings of every enumerated setting, as the command line,
// profile files and the debug echo use them.
#include <span>
#include <string>
#include <string_view>

namespace kelvaro {

enum class KeywordTable {
  DdsLoadAs,
  RawLoadAs,
  FrameLoading,
  ToneMapping,
  Compression,
  ColorTable,
  ColorMode,
  ChromaSubsampling,
  JpegSaveAs,
  RotationType,
  SizeUnit,
  ResizeType,
  ResizeAlgorithm,
  DitherAlgorithm,
  FrameType,
  WatermarkType,
  FontStyle,
  FontEffect,
  TextAlignment,
  Boundary,
  Position,
  SizeMode,
  FileTimestamp,
  ExistingPsd,
};

struct Keyword {
  std::string_view text;
  int code;
};

std::span<const Keyword> KeywordsOf(KeywordTable table);

// Trimmed, upper-cased and matched exactly; no match gives 0.
int KeywordToCode(KeywordTable table, std::string_view text);

// The first keyword listed for the code; empty for a code outside the table.
std::string CodeToKeyword(KeywordTable table, int code);

}  // namespace kelvaro
