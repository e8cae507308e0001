#pragma once
// Names of the output and temporary files, and the token expansion that the
// file-name mask and the text watermark share. Every function takes the
// moment it expands for ("now", local seconds since 1970 as
// platform::LocalNow gives them), so that all date and time tokens of one
// name describe the same instant.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/run_records.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// The output file name (no folder) from Advanced.filenameMask: the mask in
// lower case, every token expanded in table order. An empty mask acts as
// "%filename%.%ext%". A "/" in the result becomes "_", and a name that would
// be empty, "." or ".." gets a leading "_", so the name never leaves the
// output folder.
std::string ExpandFileNameMask(const Settings& settings, const Job& job,
                               int64_t now = platform::LocalNow());

// The watermark text with its tokens expanded whatever their letter case; the
// literal text keeps its case. A text with fewer than two "%" is returned
// unchanged. "%eol%" is left for the watermark to split at.
std::string ExpandWatermarkText(std::string_view text, const Job& job,
                                int64_t now = platform::LocalNow());

// A uniformly drawn number in [low, high].
using RandomSource = std::function<int32_t(int32_t low, int32_t high)>;

// prefix + the decimal digits of now written as letters (0 -> a ... 9 -> j) +
// five random letters a-z + suffix.
std::string MakeTempName(std::string_view prefix, std::string_view suffix, int64_t now,
                         const RandomSource& random = platform::RandomInt);

// Whether fileName is one that MakeTempPath makes: prefix, at least one
// letter a-j (the time's digits), five letters a-z, ".", extension.
bool IsTempName(std::string_view fileName, std::string_view prefix, std::string_view extension);

// The folder the output goes into: Job.outputFolder, followed by Job.subfolder
// when Advanced.keepSubfolders is 1 and the subfolder stays below it.
std::string OutputFolder(const Settings& settings, const Job& job);

// OutputFolder + ExpandFileNameMask.
std::string MakeOutputPath(const Settings& settings, const Job& job,
                           int64_t now = platform::LocalNow());

// OutputFolder + MakeTempName("kelvaro", "") + "." + Job.outputFormat. A name
// under which something already exists is drawn again, so the writer never
// overwrites a file it did not make; empty when no free name was found.
std::string MakeTempPath(const Settings& settings, const Job& job,
                         int64_t now = platform::LocalNow(),
                         const RandomSource& random = platform::RandomInt);

// The part of path's folder below baseFolder, ending with "/", or empty when
// baseFolder is empty, the folder does not start with it, or the part below
// it would climb out of it ("..").
std::string Subfolder(std::string_view path, std::string_view baseFolder);

}  // namespace kelvaro::engine
