#pragma once
// Every user-visible text of both front ends, fetched by group and key at the
// moment of use. The English texts are compiled in; a language file may
// replace any of them. A lookup that finds nothing yields kNoStringError, so
// a missing entry shows on screen instead of failing.
//
// The table is used from the front end's thread only: a lookup updates the
// cached group without a lock.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::text {

inline constexpr std::string_view kNoStringError = "%NO_STRING_ERROR%";

// One pair of the compiled-in source. Two reserved keys structure it:
// kGroupMarker opens a group named by the text, kEndMarker ends the source.
struct SourcePair {
  std::string_view key;
  std::string_view text;
};
inline constexpr std::string_view kGroupMarker = "_GROUP_";
inline constexpr std::string_view kEndMarker = "_END_";

// The English texts, in stored order.
std::span<const SourcePair> BuiltInSource();

struct StringGroup {
  std::string name;     // upper case
  int32_t first = 0;    // index of the first entry in keys/texts
  int32_t last = -1;    // index of the last entry; first - 1 when empty
  // For each first character code 0-255: the lowest entry index whose key
  // starts with it, 0 when none does. Lets a lookup skip straight to the run
  // of keys that share the initial.
  std::array<int32_t, 256> firstCharIndex{};
};

class StringTable {
 public:
  // An empty table: every lookup yields kNoStringError.
  StringTable();

  // The text of the entry, or kNoStringError. Group and key match without
  // regard to letter case.
  std::string LocalizedString(std::string_view group, std::string_view key);

  // Slot 0 of groups, keys and texts never holds anything.
  const std::vector<StringGroup>& groups() const { return groups_; }
  const std::vector<std::u16string>& keys() const { return keys_; }
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  friend StringTable BuildStringTableFrom(std::span<const SourcePair>, const std::string&);

  std::vector<StringGroup> groups_;
  std::vector<std::u16string> keys_;  // upper case, UTF-16 for their order
  std::vector<std::string> texts_;    // UTF-8
  size_t currentGroup_ = 0;           // group of the last lookup, 0 when none
};

// The built-in English table, then the texts of languageFile over it when that
// names a readable INI file (empty: built-in texts only).
StringTable BuildStringTable(const std::string& languageFile = "");

// The same over any source; the built-in one is BuiltInSource().
StringTable BuildStringTableFrom(std::span<const SourcePair> source,
                                 const std::string& languageFile);

}  // namespace kelvaro::text
