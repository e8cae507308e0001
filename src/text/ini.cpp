#include "text/ini.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/ascii.h"

namespace kelvaro::text {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

void appendCodePoint(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Each byte is one ISO-8859-1 character, whose code is the code point.
std::string latin1ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) appendCodePoint(out, c);
  return out;
}

// Invalid sequences become U+FFFD, so whatever is read can be written back
// as valid UTF-8 and read again the same.
std::string sanitiseUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                    : (lead >> 3) == 0x1E ? 4 : 0;
    uint32_t cp = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu
                                                                                : lead & 0x07u;
    bool valid = length != 0 && i + length <= bytes.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    static constexpr uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (valid && (cp < kShortest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
      valid = false;
    }
    if (valid) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      appendCodePoint(out, 0xFFFD);
      ++i;
    }
  }
  return out;
}

// The text is valid UTF-8 by now; a cut inside a character would make it
// invalid again, so an over-long line ends before the character it splits.
std::string_view cutLine(std::string_view line) {
  if (line.size() <= IniDocument::kMaxLineBytes) return line;
  size_t cut = IniDocument::kMaxLineBytes;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0u) == 0x80u) --cut;
  return line.substr(0, cut);
}

void parseLine(std::string_view line, std::vector<IniSection>& sections) {
  line = cutLine(line);
  const size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) return;
  line.remove_prefix(start);
  if (line.front() == ';') return;
  if (line.front() == '[') {
    const size_t close = line.find(']');
    sections.push_back(IniSection{std::string(line.substr(1, close == std::string_view::npos
                                                                 ? std::string_view::npos
                                                                 : close - 1)),
                                  {}});
    return;
  }
  if (sections.empty()) return;
  const size_t equals = line.find('=');
  const std::string_view key = trimBlanks(line.substr(0, equals));
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view{} : trimBlanks(line.substr(equals + 1));
  sections.back().entries.push_back(IniEntry{std::string(key), std::string(value)});
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  std::string text;
  if (bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark) {
    text = sanitiseUtf8(bytes.substr(kUtf8Mark.size()));
  } else {
    text = latin1ToUtf8(bytes);
  }
  // A NUL would cut the value short wherever it reaches a C interface.
  std::erase(text, '\0');

  IniDocument doc;
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find_first_of("\r\n");
    parseLine(rest.substr(0, end), doc.sections_);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return doc;
}

std::optional<IniDocument> IniDocument::Load(const std::string& path, Accept accept) {
  if (path.empty()) return std::nullopt;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer forever;
  // regular files read the same either way.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::string bytes;
  bool ok = fstat(fd, &info) == 0;
  if (ok && S_ISREG(info.st_mode)) {
    ok = static_cast<size_t>(info.st_size) <= kMaxFileBytes;
  } else if (ok) {
    // A stream is read to its end, waiting for its data as a reader does;
    // only the open does not wait.
    const int flags = fcntl(fd, F_GETFL);
    ok = accept == Accept::Stream && !S_ISDIR(info.st_mode) && flags != -1 &&
         fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != -1;
  }
  if (ok) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) { ok = false; break; }
      if (n == 0) break;
      bytes.append(buffer, static_cast<size_t>(n));
      // The file may grow while it is read, and a stream has no size to
      // check beforehand; the bound holds all the same.
      if (bytes.size() > kMaxFileBytes) { ok = false; break; }
    }
  }
  close(fd);
  if (!ok) return std::nullopt;
  return Parse(bytes);
}

const IniSection* IniDocument::FindSection(std::string_view name) const {
  for (const IniSection& s : sections_) {
    if (equalsIgnoreAsciiCase(s.name, name)) return &s;
  }
  return nullptr;
}

const std::string* IniDocument::Find(std::string_view section, std::string_view key) const {
  const IniSection* s = FindSection(section);
  if (!s) return nullptr;
  for (const IniEntry& e : s->entries) {
    if (equalsIgnoreAsciiCase(e.key, key)) return &e.value;
  }
  return nullptr;
}

int32_t IniInteger(std::string_view value) {
  size_t i = 0;
  while (i < value.size() && (value[i] == ' ' || value[i] == '\t')) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
  int64_t magnitude = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (value[i] - '0');
    if (magnitude > static_cast<int64_t>(INT32_MAX) + 1) magnitude = static_cast<int64_t>(INT32_MAX) + 1;
  }
  const int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > INT32_MAX) return INT32_MAX;
  return static_cast<int32_t>(signedValue);
}

}  // namespace kelvaro::text
