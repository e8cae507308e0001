/*
 * Marks each caption with a mnemonic using a 128-entry table of lower-case letters and digits
 * already in use. WithMnemonics fills the table from the reserved letters, then from each
 * caption's choice in turn, so earlier captions get the first pick. MnemonicOf and PlainCaption
 * read a marked caption back, treating "&&" as a written "&".
 */
#include "desktop/mnemonics.h"

#include <array>

namespace kelvaro::desktop {

namespace {

bool isAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Where the caption's mnemonic goes: a free letter starting a word, else any
// free letter or digit; npos when none is free.
size_t pick(std::string_view label, const std::array<bool, 128>& taken) {
  // Only ASCII letters and digits can be free, so the lowered character always indexes within the
  // 128-entry table.
  const auto free = [&](size_t i) {
    return isAlnum(label[i]) && !taken[static_cast<unsigned char>(lower(label[i]))];
  };
  for (size_t i = 0; i < label.size(); ++i) {
    // A word starts at the label's start or after any character that is not a letter or digit, so
    // in "Save as" both "S" and "a" qualify.
    const bool wordStart = i == 0 || !isAlnum(label[i - 1]);
    if (wordStart && free(i)) return i;
  }
  for (size_t i = 0; i < label.size(); ++i) {
    if (free(i)) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::vector<std::string> WithMnemonics(const std::vector<std::string>& captions,
                                       std::string_view reserved) {
  std::array<bool, 128> taken{};
  for (char c : reserved) {
    // Characters of reserved that are not letters or digits are ignored.
    if (isAlnum(c)) taken[static_cast<unsigned char>(lower(c))] = true;
  }
  std::vector<std::string> result;
  result.reserve(captions.size());
  for (const std::string& caption : captions) {
    // The label ends at the first TAB; with none, find gives npos and the label is the whole
    // caption.
    const std::string_view label = std::string_view(caption).substr(0, caption.find('\t'));
    const size_t at = pick(label, taken);
    std::string marked;
    for (size_t i = 0; i < caption.size(); ++i) {
      // When no letter is free, at is npos, which no index equals, so the caption is copied
      // without a mnemonic.
      if (i == at) marked += '&';
      marked += caption[i];
      // An "&" inside the label is doubled so it shows as written and is not read as a mnemonic;
      // one after the TAB is copied once.
      if (caption[i] == '&' && i < label.size()) marked += '&';
    }
    // For "Open" then "Options", the first takes "o", so the second falls back to its first free
    // letter, "p".
    if (at != std::string_view::npos) taken[static_cast<unsigned char>(lower(label[at]))] = true;
    result.push_back(std::move(marked));
  }
  return result;
}

char MnemonicOf(std::string_view caption) {
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return lower(caption[i + 1]);
    ++i;  // "&&" is a plain "&"
  }
  return 0;
}

std::string PlainCaption(std::string_view caption) {
  caption = caption.substr(0, caption.find('\t'));
  std::string plain;
  for (size_t i = 0; i < caption.size(); ++i) {
    // "&x" drops the "&"; for "&&" the second "&" is appended, leaving one; a lone "&" at the end
    // is kept.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  while (!plain.empty() && (plain.back() == ':' || plain.back() == ' ')) plain.pop_back();
  return plain;
}

}  // namespace kelvaro::desktop
