#pragma once
// The one INI reader of the program: the configuration file, profile files
// and language files all go through it.
//
// A file that starts with the UTF-8 byte-order mark is read as UTF-8 (the
// mark skipped); any other as ISO-8859-1, one character per byte, and is
// converted to UTF-8 here, so callers only ever see UTF-8. Lines end at CR
// or LF; leading spaces and tabs are skipped; ";" starts a comment; "[" opens
// a section whose name runs to "]" or the end of the line; any other
// non-empty line is a key, up to the first "=", without trailing blanks, and
// a value after it, without blanks at either end. Section and key names
// match without regard to ASCII letter case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::text {

struct IniEntry {
  std::string key;
  std::string value;
};

struct IniSection {
  std::string name;
  std::vector<IniEntry> entries;  // in file order, duplicates kept
};

class IniDocument {
 public:
  // Files above this size are refused as unreadable: no INI file the program
  // writes or reads comes near it, and it bounds the memory a stray file costs.
  static constexpr size_t kMaxFileBytes = 4u << 20;
  // Longer lines are cut to at most this many bytes, before the character
  // that would be split.
  static constexpr size_t kMaxLineBytes = 64u << 10;

  // What a file to be loaded may be besides a regular file.
  enum class Accept {
    RegularFile,  // nothing else
    Stream,       // also a pipe, FIFO, terminal or device, read to its end
  };

  // Nothing when the path is empty, cannot be opened for reading, is a
  // folder, is not a regular file (unless streams are accepted), cannot be
  // read or holds more than kMaxFileBytes. A FIFO without a writer is not
  // waited for: it reads as empty.
  static std::optional<IniDocument> Load(const std::string& path,
                                         Accept accept = Accept::RegularFile);
  static IniDocument Parse(std::string_view bytes);

  // The first section of that name, or nullptr.
  const IniSection* findSection(std::string_view name) const;
  // The value of the first such key in the first such section, or nullptr.
  const std::string* find(std::string_view section, std::string_view key) const;

  const std::vector<IniSection>& sections() const { return sections_; }

 private:
  std::vector<IniSection> sections_;  // keys before any section header are dropped
};

}  // namespace kelvaro::text
