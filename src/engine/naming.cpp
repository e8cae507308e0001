#include "engine/naming.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

#include "text/ascii.h"
#include "text/unicode.h"

namespace kelvaro::engine {

namespace {

// The input's file name without folder and extension. Both separators end a
// folder, as a name from either front end may carry either.
std::string baseName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string titleCase(std::string_view utf8) {
  std::u32string points = text::DecodeUtf8(utf8);
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i] = i == 0 ? text::UpperCodePoint(points[i]) : text::LowerCodePoint(points[i]);
  }
  return text::EncodeUtf8(points);
}

// Left-padded with "0" to five characters; a longer number keeps its first
// five.
std::string fiveDigits(int32_t value) {
  std::string digits = std::to_string(value);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return digits.substr(0, 5);
}

std::string twoDigits(int value) {
  std::string digits = std::to_string(value);
  return digits.size() < 2 ? "0" + digits : digits;
}

std::string fourDigits(int value) {
  std::string digits = std::to_string(value);
  return digits.size() < 4 ? std::string(4 - digits.size(), '0') + digits : digits;
}

// "now" counts local wall-clock seconds as if they were UTC, so the UTC
// breakdown gives the local fields.
std::tm brokenDown(int64_t now) {
  const std::time_t seconds = static_cast<std::time_t>(now);
  std::tm fields{};
  gmtime_r(&seconds, &fields);
  return fields;
}

struct TokenValues {
  const Job& job;
  std::string name;
  std::tm time;
};

struct Token {
  std::string_view text;
  std::string (*value)(const TokenValues&);
};

// The order is the expansion order: a value inserted for one token is still
// searched for the tokens after it.
constexpr Token kTokens[] = {
    {"%filename%", [](const TokenValues& v) { return v.name; }},
    {"%filename[u]%", [](const TokenValues& v) { return text::ToUpper(v.name); }},
    {"%filename[l]%", [](const TokenValues& v) { return text::ToLower(v.name); }},
    {"%filename[t]%", [](const TokenValues& v) { return titleCase(v.name); }},
    {"%ext%", [](const TokenValues& v) { return v.job.outputFormat; }},
    {"%ext[u]%", [](const TokenValues& v) { return text::ToUpper(v.job.outputFormat); }},
    {"%ext[t]%", [](const TokenValues& v) { return titleCase(v.job.outputFormat); }},
    {"%yyyy%", [](const TokenValues& v) { return fourDigits(v.time.tm_year + 1900); }},
    {"%mm%", [](const TokenValues& v) { return twoDigits(v.time.tm_mon + 1); }},
    {"%dd%", [](const TokenValues& v) { return twoDigits(v.time.tm_mday); }},
    {"%hh%", [](const TokenValues& v) { return twoDigits(v.time.tm_hour); }},
    {"%ii%", [](const TokenValues& v) { return twoDigits(v.time.tm_min); }},
    {"%ss%", [](const TokenValues& v) { return twoDigits(v.time.tm_sec); }},
    {"%bpp%", [](const TokenValues& v) { return std::to_string(v.job.outputBpp); }},
    {"%width%", [](const TokenValues& v) { return std::to_string(v.job.imageWidth); }},
    {"%height%", [](const TokenValues& v) { return std::to_string(v.job.imageHeight); }},
    {"%frame%", [](const TokenValues& v) { return std::to_string(v.job.frameNumber); }},
    {"%rnd%", [](const TokenValues& v) { return fiveDigits(v.job.randomNumber); }},
    {"%n%", [](const TokenValues& v) { return fiveDigits(v.job.counter); }},
};

// Expands, one after another on `text`, the tokens found in `lookIn`, or in
// `text` as it grows when there is no fixed copy to look in.
std::string expandTokens(std::string text, const std::string* lookIn, const Job& job,
                         int64_t now) {
  const TokenValues values{job, baseName(job.inputFile), brokenDown(now)};
  for (const Token& token : kTokens) {
    const std::string& where = lookIn ? *lookIn : text;
    if (where.find(token.text) != std::string::npos) {
      text = text::ReplaceIgnoringAsciiCase(text, token.text, token.value(values));
    }
  }
  return text;
}

// A folder part that stays below the folder it is appended to: relative, and
// without "." or ".." steps or empty steps.
bool staysBelow(std::string_view folder) {
  if (folder.empty()) return true;
  if (folder.front() == '/' || folder.back() != '/') return false;
  std::size_t start = 0;
  while (start < folder.size()) {
    const std::size_t end = folder.find('/', start);
    const std::string_view step = folder.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string ExpandFileNameMask(const Settings& settings, const Job& job, int64_t now) {
  std::string mask = text::ToLower(settings.Advanced.filenameMask);
  if (mask.empty()) mask = "%filename%.%ext%";
  std::string name = expandTokens(std::move(mask), nullptr, job, now);
  // The result is a file name: it must neither name a folder nor reach into
  // another one.
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  if (name.empty() || name == "." || name == "..") name.insert(0, "_");
  return name;
}

std::string ExpandWatermarkText(std::string_view text, const Job& job, int64_t now) {
  const std::string lowered = text::ToLower(text);
  if (std::count(text.begin(), text.end(), '%') < 2) return std::string(text);
  return expandTokens(std::string(text), &lowered, job, now);
}

std::string MakeTempName(std::string_view prefix, std::string_view suffix, int64_t now,
                         const RandomSource& random) {
  std::string name(prefix);
  for (char c : std::to_string(now)) {
    name += (c >= '0' && c <= '9') ? static_cast<char>('a' + (c - '0')) : c;
  }
  for (int i = 0; i < 5; ++i) name += static_cast<char>('a' + random(0, 25));
  name += suffix;
  return name;
}

bool IsTempName(std::string_view fileName, std::string_view prefix, std::string_view extension) {
  if (!fileName.starts_with(prefix)) return false;
  fileName.remove_prefix(prefix.size());
  if (fileName.size() < extension.size() + 1 || !fileName.ends_with(extension) ||
      fileName[fileName.size() - extension.size() - 1] != '.') {
    return false;
  }
  const std::string_view letters = fileName.substr(0, fileName.size() - extension.size() - 1);
  // The time's digits (at least one, at most 20) and five random letters.
  if (letters.size() < 6 || letters.size() > 25) return false;
  for (size_t i = 0; i < letters.size(); ++i) {
    const char last = i + 5 < letters.size() ? 'j' : 'z';
    if (letters[i] < 'a' || letters[i] > last) return false;
  }
  return true;
}

std::string OutputFolder(const Settings& settings, const Job& job) {
  std::string folder = job.outputFolder;
  if (settings.Advanced.keepSubfolders == 1 && staysBelow(job.subfolder)) folder += job.subfolder;
  return folder;
}

std::string MakeOutputPath(const Settings& settings, const Job& job, int64_t now) {
  return OutputFolder(settings, job) + ExpandFileNameMask(settings, job, now);
}

std::string MakeTempPath(const Settings& settings, const Job& job, int64_t now,
                         const RandomSource& random) {
  // 26^5 names per second: a taken one is a leftover or a user's file, and a
  // few draws find a free name unless the random source is broken.
  constexpr int kAttempts = 64;
  const std::string folder = OutputFolder(settings, job);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string path = folder + MakeTempName("kelvaro", "", now, random) + "." + job.outputFormat;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(path, ec);
    if (ec ? ec == std::errc::no_such_file_or_directory : !std::filesystem::exists(status)) {
      return path;
    }
  }
  return {};
}

std::string Subfolder(std::string_view path, std::string_view baseFolder) {
  if (baseFolder.empty()) return {};
  // The base matches whole folder steps only: /in/ is not a prefix of /input/.
  std::string base(baseFolder);
  if (base.back() != '/') base += '/';
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return {};
  const std::string_view folder = path.substr(0, slash + 1);
  if (!folder.starts_with(base)) return {};
  std::string below(folder.substr(base.size()));
  return staysBelow(below) ? below : std::string();
}

}  // namespace kelvaro::engine
