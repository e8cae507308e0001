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

// The whole file as written: UTF-8 with its mark, CR LF lines. The format
// keys of Input and Output are written only for the formats the two lists
// name, in their order.
std::string FormatConfig(const Settings& settings, std::span<const std::string> inputFormats,
                         std::span<const std::string> outputFormats);

// Replaces the file with FormatConfig's text; the old file stays as it was
// when that fails, and the result is false.
bool SaveConfig(const Settings& settings, const std::string& path,
                std::span<const std::string> inputFormats,
                std::span<const std::string> outputFormats);

}  // namespace kelvaro
