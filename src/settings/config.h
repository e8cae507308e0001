#pragma once
// The window front end's configuration file: reading it into Settings with
// defaults and the upgrades of older layouts, and writing Settings back.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "settings/settings.h"
#include "text/ini.h"

namespace kelvaro {

// The layout version every save writes.
inline constexpr int32_t kConfigVersion = 19;

// Fills the record from a parsed file: every known key with its default when
// missing, then the upgrades by the "CFG" just read and the CSV delimiter
// words. General.cfg keeps the version read (0 when absent).
void ReadConfig(Settings& settings, const text::IniDocument& file);

// Reads the file at path. When it cannot be opened (missing, not a regular
// file, unreadable) the record gets the window front end's defaults, centred
// on the desktop when one is given, and the result is false.
bool LoadConfig(Settings& settings, const std::string& path,
                std::optional<DesktopSize> desktop = std::nullopt);

// What stood at the configuration's path when LoadConfig could not read it.
enum class UnreadConfig {
  Missing,      // nothing: the defaults are all there was
  Unreadable,   // a file (or a link to one) too large, without read permission or failing to read
  NotAFile,     // a folder or anything else that is no file
};
UnreadConfig ExamineUnreadConfig(const std::string& path);

// Moves a configuration file that could not be read out of the way before
// the defaults are written over it: to "<path>.unreadable", or with ".1" to
// ".99" added when that is taken, never replacing anything. A link is
// followed and the file it names is moved. The new path, or empty when the
// file could not be moved (then it stays where it is).
std::string SetAsideUnreadableConfig(const std::string& path);

// The whole file as written: UTF-8 with its mark, CR LF lines. The format
// keys of Input and Output are written only for the formats the two lists
// name, in their order.
std::string FormatConfig(const Settings& settings, std::span<const std::string> inputFormats,
                         std::span<const std::string> outputFormats);

// Replaces the file with FormatConfig's text; the old file stays as it was
// when that fails, and the result is false, with the error number in
// *failure when given (ReplaceFileContents).
bool SaveConfig(const Settings& settings, const std::string& path,
                std::span<const std::string> inputFormats,
                std::span<const std::string> outputFormats, int* failure = nullptr);

}  // namespace kelvaro
