/*
 * Turns the bytes of an INI file into sections of key-value entries. Load reads the file within a
 * size limit and hands the bytes to Parse. Parse converts them to UTF-8, drops NULs, splits them
 * at CR or LF and feeds each line to parseLine, which appends to the last section opened. Lookups
 * scan sections and entries in file order and return pointers into the document itself.
 */
#include "text/ini.h"

#include "platform/file_descriptor.h"
#include "text/ascii.h"
#include "text/unicode.h"

namespace kelvaro::text {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

void parseLine(std::string_view line, std::vector<IniSection>& sections) {
  // The text is valid UTF-8 by now, and a cut inside a character would make
  // it invalid again.
  line = CutAtCharacter(line, IniDocument::kMaxLineBytes);
  const size_t start = line.find_first_not_of(" \t");
  // A blank line, or one of only spaces and tabs; past this point the line has a first character.
  if (start == std::string_view::npos) return;
  line.remove_prefix(start);
  if (line.front() == ';') return;
  if (line.front() == '[') {
    const size_t close = line.find(']');
    // "[Main]" has close at 5 and keeps the 4 bytes from 1; with no "]" the name runs to the end
    // of the line.
    sections.push_back(IniSection{std::string(line.substr(1, close == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : close - 1)),
                                  {}});
    return;
  }
  if (sections.empty()) return;
  const size_t equals = line.find('=');
  const std::string_view key = TrimBlanks(line.substr(0, equals));
  // A line without "=" is a key with an empty value; "=x" gives an empty key.
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view{} : TrimBlanks(line.substr(equals + 1));
  sections.back().entries.push_back(IniEntry{std::string(key), std::string(value)});
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  std::string text;
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    // Whatever is read can be written back as valid UTF-8 and read again
    // the same.
    text = SanitizeUtf8(bytes.substr(kUtf8Mark.size()));
  } else {
    text = Latin1ToUtf8(bytes);
  }
  // A NUL would cut the value short wherever it reaches a C interface.
  std::erase(text, '\0');

  IniDocument doc;
  std::string_view rest = text;
  while (!rest.empty()) {
    // A CR LF pair ends the line at CR and leaves an empty line before the LF, which parseLine
    // skips as blank.
    const size_t end = rest.find_first_of("\r\n");
    parseLine(rest.substr(0, end), doc.sections_);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return doc;
}

std::optional<IniDocument> IniDocument::Load(const std::string& path, Accept accept) {
  if (path.empty()) return std::nullopt;
  const std::optional<std::string> bytes = platform::ReadWholeFile(
      path, kMaxFileBytes,
      accept == Accept::Stream ? platform::FileKind::StreamsToo : platform::FileKind::RegularOnly);
  if (!bytes) return std::nullopt;
  return Parse(*bytes);
}

const IniSection* IniDocument::findSection(std::string_view name) const {
  for (const IniSection& s : sections_) {
    if (EqualsIgnoreAsciiCase(s.name, name)) return &s;
  }
  return nullptr;
}

const std::string* IniDocument::find(std::string_view section, std::string_view key) const {
  const IniSection* s = findSection(section);
  if (!s) return nullptr;
  for (const IniEntry& e : s->entries) {
    if (EqualsIgnoreAsciiCase(e.key, key)) return &e.value;
  }
  return nullptr;
}

}  // namespace kelvaro::text
