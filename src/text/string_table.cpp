/*
 * Builds a text table from compiled-in key-text pairs into parallel vectors of upper-case UTF-16
 * keys and UTF-8 texts. Named groups divide these vectors by index range; each group is sorted,
 * and a language file's texts are laid over the matching entries. Index 0 of every vector is a
 * reserved empty slot, so 0 can mean "none" in firstCharIndex and currentGroup_. A lookup finds
 * the group, cached between calls, then jumps by the key's first code unit into the sorted run and
 * scans forward.
 */
#include "text/string_table.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "text/ascii.h"
#include "text/ini.h"
#include "text/unicode.h"

namespace kelvaro::text {

namespace {

std::u16string upperKey(std::string_view key) { return Utf8ToUtf16(ToUpper(key)); }

// The code that indexes firstCharIndex: the first UTF-16 unit, 0 for "".
uint32_t firstCode(const std::u16string& key) { return key.empty() ? 0u : key.front(); }

void sortGroup(std::vector<std::u16string>& keys, std::vector<std::string>& texts,
               StringGroup& group) {
  const auto first = static_cast<size_t>(group.first);
  const auto count = static_cast<size_t>(group.last - group.first + 1);
  // Sorts positions rather than strings, stably by key then text, so entries equal in both keep
  // source order. The strings are then moved out in that order and back into the group's range.
  std::vector<size_t> order(count);
  std::iota(order.begin(), order.end(), first);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const int byKey = keys[a].compare(keys[b]);
    return byKey != 0 ? byKey < 0 : CompareUtf16(texts[a], texts[b]) < 0;
  });
  std::vector<std::u16string> sortedKeys;
  std::vector<std::string> sortedTexts;
  sortedKeys.reserve(count);
  sortedTexts.reserve(count);
  for (size_t i : order) {
    sortedKeys.push_back(std::move(keys[i]));
    sortedTexts.push_back(std::move(texts[i]));
  }
  std::move(sortedKeys.begin(), sortedKeys.end(), keys.begin() + static_cast<ptrdiff_t>(first));
  std::move(sortedTexts.begin(), sortedTexts.end(), texts.begin() + static_cast<ptrdiff_t>(first));

  // Initials of sorted keys never decrease, so each one is recorded at its first index; because
  // previous starts at 0, an empty key (initial 0) gets no slot.
  uint32_t previous = 0;
  for (int32_t k = group.first; k <= group.last; ++k) {
    const uint32_t c = firstCode(keys[static_cast<size_t>(k)]);
    // Keys whose initial lies above 255 have no slot; a lookup refuses them
    // before it reads the index, so they simply stay out of it.
    if (c != previous && c < group.firstCharIndex.size()) {
      group.firstCharIndex[c] = k;
      previous = c;
    }
  }
}

}  // namespace

StringTable::StringTable() : groups_(1), keys_(1), texts_(1) {}

std::string StringTable::LocalizedString(std::string_view group, std::string_view key) {
  const std::string groupName = ToUpper(group);
  // Only a change of group pays for the linear search; a name not found leaves currentGroup_ at 0.
  if (groups_[currentGroup_].name != groupName) {
    currentGroup_ = 0;
    for (size_t g = 1; g < groups_.size(); ++g) {
      if (groups_[g].name == groupName) {
        currentGroup_ = g;
        break;
      }
    }
  }
  if (currentGroup_ == 0) return std::string(kNoStringError);

  const StringGroup& found = groups_[currentGroup_];
  const std::u16string wanted = upperKey(key);
  const uint32_t c = firstCode(wanted);
  if (c >= found.firstCharIndex.size()) return std::string(kNoStringError);
  // Keys are sorted, so the scan stops at the first key above the wanted one; among duplicate keys
  // it returns the first, whose text sorts lowest.
  for (int32_t k = found.firstCharIndex[c]; k != 0 && k <= found.last; ++k) {
    const int order = wanted.compare(keys_[static_cast<size_t>(k)]);
    if (order == 0) return texts_[static_cast<size_t>(k)];
    if (order < 0) break;
  }
  return std::string(kNoStringError);
}

StringTable BuildStringTableFrom(std::span<const SourcePair> source,
                                 const std::string& languageFile) {
  StringTable table;
  auto& groups = table.groups_;
  auto& keys = table.keys_;
  auto& texts = table.texts_;

  // Entries before the first group marker (none in the built-in source) stay
  // in slot 0, which no lookup reaches.
  for (const SourcePair& pair : source) {
    const std::string key = ToUpper(pair.key);
    if (key == kEndMarker) break;
    if (key == kGroupMarker) {
      // Closes the previous range. With keys "A" and "B" after the first marker, that group is [1,
      // 2] and the next opens at 3; an empty group ends with last = first - 1.
      groups.back().last = static_cast<int32_t>(keys.size() - 1);
      StringGroup next;
      next.name = ToUpper(pair.text);
      next.first = static_cast<int32_t>(keys.size());
      groups.push_back(std::move(next));
      continue;
    }
    keys.push_back(Utf8ToUtf16(key));
    texts.emplace_back(pair.text);
  }
  groups.back().last = static_cast<int32_t>(keys.size() - 1);
  groups.front().first = 0;
  groups.front().last = -1;

  for (size_t g = 1; g < groups.size(); ++g) {
    if (groups[g].first <= groups[g].last) sortGroup(keys, texts, groups[g]);
  }

  const std::optional<IniDocument> language = IniDocument::Load(languageFile);
  if (!language) return table;
  for (size_t g = 1; g < groups.size(); ++g) {
    const StringGroup& group = groups[g];
    if (group.first > group.last) continue;
    const IniSection* section = language->findSection(group.name);
    if (!section) continue;
    // The first occurrence of a key wins, as in any other INI lookup.
    std::unordered_map<std::string, const std::string*> values;
    // Language keys are upper-cased in ASCII only here and matched against the table keys
    // converted back to UTF-8.
    for (const IniEntry& entry : section->entries) values.try_emplace(AsciiUpper(entry.key), &entry.value);
    for (int32_t k = group.first; k <= group.last; ++k) {
      const auto hit = values.find(Utf16ToUtf8(keys[static_cast<size_t>(k)]));
      if (hit != values.end()) texts[static_cast<size_t>(k)] = *hit->second;
    }
  }
  return table;
}

StringTable BuildStringTable(const std::string& languageFile) {
  return BuildStringTableFrom(BuiltInSource(), languageFile);
}

}  // namespace kelvaro::text
