#include "settings/config.h"

#include <charconv>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <type_traits>
#include <variant>

#include "settings/config_replace.h"
#include "settings/setting_fields.h"
#include "text/ascii.h"
#include "text/integer.h"
#include "text/unicode.h"

namespace kelvaro {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// The file holds 32-bit numbers; flag, code and small fields keep the low
// 8 bits of what was read.
int8_t lowByte(int32_t value) {
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu));
}

int32_t fileInteger(std::string_view text) {
  return text::ReadInteger(text, text::IntegerForm::Decimal);
}

// A decimal number as "%f" writes it, read without regard to the locale.
// Anything that does not start with a number leaves the value as it was.
void readDecimal(std::string_view text, float& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float parsed = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec == std::errc()) value = parsed;
}

// "%f" in the C locale, whatever locale the program runs in, so the file
// reads back the same everywhere.
std::string formatDecimal(float value) {
  // The widest float, -FLT_MAX, takes 47 characters this way.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value),
                                    std::chars_format::fixed, 6);
  return std::string(buffer, result.ptr);
}

struct FieldReader {
  const std::string& value;
  bool trimmed;
  void operator()(int8_t& (*ref)(Settings&), Settings& s) const {
    ref(s) = lowByte(fileInteger(value));
  }
  void operator()(int32_t& (*ref)(Settings&), Settings& s) const {
    ref(s) = fileInteger(value);
  }
  void operator()(float& (*ref)(Settings&), Settings& s) const { readDecimal(value, ref(s)); }
  void operator()(std::string& (*ref)(Settings&), Settings& s) const {
    ref(s) = trimmed ? std::string(text::TrimSpaces(value)) : value;
  }
  void operator()(CodeRef ref, Settings& s) const { ref.set(s, lowByte(fileInteger(value))); }
};

void applyUpgrades(Settings& s, const text::IniDocument& file) {
  const int32_t version = s.General.cfg;
  if (version < 11 && s.Advanced.filenameMask.find("%ext%") == std::string::npos) {
    s.Advanced.filenameMask += ".%ext%";
  }
  if (version < 14 && s.Input.rawLoadAs != 0) {
    // Layouts before 14 numbered the load modes two lower; a number that
    // cannot move up stays at the top.
    s.Input.rawLoadAs = s.Input.rawLoadAs > INT32_MAX - 2 ? INT32_MAX : s.Input.rawLoadAs + 2;
  }
  if (version < 19) {
    // Older layouts named the colour mode keys "Model".
    struct Renamed { const char* section; const char* key; int32_t& field; };
    const Renamed renamed[] = {
        {"Input", "PSD Color Model", s.Input.psdColorMode},
        {"Output", "TIFF Color Model", s.Output.tiffColorMode},
    };
    for (const Renamed& r : renamed) {
      const std::string* value = file.find(r.section, r.key);
      const int32_t code = value ? fileInteger(*value) : 0;
      if (code != 0) r.field = code;
    }
  }
}

void translateCsvDelimiter(std::string& delimiter) {
  struct Word { std::string_view word; std::string_view text; };
  static constexpr Word kWords[] = {{"tab", "\t"}, {"space", " "}, {"crlf", "\r\n"}};
  for (const Word& w : kWords) {
    if (delimiter == w.word) {
      delimiter = w.text;
      return;
    }
  }
}

std::string formatField(const ConstFieldRef& field, const Settings& settings) {
  return std::visit(
      [&settings](auto ref) -> std::string {
        if constexpr (std::is_same_v<decltype(ref), CodeRef>) {
          return std::to_string(static_cast<int32_t>(ref.get(settings)));
        } else {
          const auto& value = ref(settings);
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, std::string>) return value;
          else if constexpr (std::is_same_v<T, float>) return formatDecimal(value);
          else return std::to_string(static_cast<int32_t>(value));
        }
      },
      field);
}

// A value must stay on its one line and within the length the reader keeps,
// or the saved file would not read back as written: line breaks become
// spaces, NULs (which the reader drops) go, and an over-long value is cut at
// a character boundary.
std::string lineSafe(std::string value, size_t room) {
  std::erase(value, '\0');
  for (char& c : value) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  value.resize(text::CutAtCharacter(value, room).size());
  return value;
}

class ConfigWriter {
 public:
  explicit ConfigWriter(const Settings& settings) : settings_(settings) {
    out_ += kUtf8Mark;
    out_ += kLineEnd;
  }

  void section(std::string_view name) {
    closeSection();
    out_ += '[';
    out_ += name;
    out_ += ']';
    out_ += kLineEnd;
    open_ = true;
  }

  void field(const SettingField& row) {
    const std::string_view key = row.key;
    const std::string value = key == "CFG" && std::string_view(row.section) == "General"
                                  ? std::to_string(kConfigVersion)
                                  : formatField(row.read, settings_);
    const size_t room = text::IniDocument::kMaxLineBytes - key.size() - 3;
    out_ += key;
    out_ += " = ";
    out_ += lineSafe(value, room);
    out_ += kLineEnd;
  }

  std::string finish() {
    closeSection();
    return std::move(out_);
  }

 private:
  void closeSection() {
    if (open_) {
      out_ += "; ";
      out_ += kLineEnd;
    }
    open_ = false;
  }

  const Settings& settings_;
  std::string out_;
  bool open_ = false;
};

}  // namespace

void ReadConfig(Settings& settings, const text::IniDocument& file) {
  ApplyDefaults(settings, false);
  settings.General.cfg = 0;
  for (const SettingField& row : SettingFields()) {
    const std::string* value = file.find(row.section, row.key);
    if (!value) continue;
    const FieldReader reader{*value, row.trimmed};
    std::visit([&](auto ref) { reader(ref, settings); }, row.field);
  }
  applyUpgrades(settings, file);
  translateCsvDelimiter(settings.File.csvDelimiter);
}

bool LoadConfig(Settings& settings, const std::string& path, std::optional<DesktopSize> desktop) {
  const std::optional<text::IniDocument> file = text::IniDocument::Load(path);
  if (!file) {
    ApplyDefaults(settings, false, desktop);
    return false;
  }
  ReadConfig(settings, *file);
  return true;
}

std::string FormatConfig(const Settings& settings, std::span<const std::string> inputFormats,
                         std::span<const std::string> outputFormats) {
  const std::span<const SettingField> rows = SettingFields();
  ConfigWriter writer(settings);
  for (size_t first = 0; first < rows.size();) {
    const std::string_view section = rows[first].section;
    size_t end = first;
    while (end < rows.size() && section == rows[end].section) ++end;
    const std::span<const SettingField> keys = rows.subspan(first, end - first);
    first = end;

    writer.section(section);
    if (section == "Window" && settings.General.saveWindowPosition != 1) continue;
    for (const SettingField& row : keys) {
      if (!row.readOnly && *row.format == '\0') writer.field(row);
    }
    const std::span<const std::string> formats =
        section == "Input" ? inputFormats : section == "Output" ? outputFormats
                                                                : std::span<const std::string>{};
    for (const std::string& format : formats) {
      for (const SettingField& row : keys) {
        if (!row.readOnly && text::EqualsIgnoreAsciiCase(row.format, format)) writer.field(row);
      }
    }
  }
  return writer.finish();
}

bool SaveConfig(const Settings& settings, const std::string& path,
                std::span<const std::string> inputFormats,
                std::span<const std::string> outputFormats, int* failure) {
  return ReplaceFileContents(path, FormatConfig(settings, inputFormats, outputFormats), failure);
}

UnreadConfig ExamineUnreadConfig(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::lstat(path.c_str(), &info) != 0) return UnreadConfig::Missing;
  if (S_ISLNK(info.st_mode) && ::stat(path.c_str(), &info) != 0) {
    // A dangling link: the save writes the file it names.
    return UnreadConfig::Missing;
  }
  return S_ISREG(info.st_mode) ? UnreadConfig::Unreadable : UnreadConfig::NotAFile;
}

std::string SetAsideUnreadableConfig(const std::string& path) {
  // The file a link names is the one the save would replace.
  std::string target = path;
  char resolved[PATH_MAX];
  if (const ssize_t n = ::readlink(path.c_str(), resolved, sizeof resolved);
      n > 0 && static_cast<size_t>(n) < sizeof resolved) {
    const std::string next(resolved, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    target = next.front() == '/' || slash == std::string::npos ? next : path.substr(0, slash + 1) + next;
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string backup =
        target + ".unreadable" + (attempt == 0 ? std::string() : "." + std::to_string(attempt));
    if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0) {
      return backup;
    }
    if (errno == EEXIST) continue;
    if (errno != EINVAL && errno != ENOSYS) return {};
    // A file system without the flag: a second name, then the first one goes.
    if (::link(target.c_str(), backup.c_str()) == 0) {
      ::unlink(target.c_str());
      return backup;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

}  // namespace kelvaro
