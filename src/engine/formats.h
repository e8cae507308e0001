#pragma once
// The format tables of the converter family, and the two short lists that
// pick out what this program converts. The tables are constant data; the
// registries built from them are process-wide and read-only once built.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::engine {

// Input format keys this program reads ("jpg"); the first is the default of
// Input.format.
const std::vector<std::string>& InputFormatList();
// Output format keys this program writes ("psd"); the first is the default of
// Output.format and the value of Job.outputFormat.
const std::vector<std::string>& OutputFormatList();

struct OutputFormatRecord {
  std::string extension;       // equal to the key
  std::string description;     // shown in the window's output format list
  std::string allowedDepths;   // ascending decimal depths separated by ","
};

struct InputExtensionRecord {
  std::string extension;  // lower case
  std::string format;     // input format key
  std::string description;  // names the file type in the window's open dialog
};

using OutputFormatRegistryMap = std::map<std::string, OutputFormatRecord, std::less<>>;
// In the order of the table, which is also the order of AcceptedExtensions.
using InputExtensionRegistryList = std::vector<InputExtensionRecord>;

// Fills both registries from the data tables. Called once at start by both
// front ends; further calls (and the lookups below, which build on first
// use) leave them as they are, so it is safe from any thread.
void BuildRegistries();

const OutputFormatRegistryMap& OutputFormatRegistry();
const InputExtensionRegistryList& InputExtensionRegistry();

// The allowed depths of an output format, e.g. "32"; empty for a key that is
// not in the registry.
std::string AllowedDepths(std::string_view format);

// Yes for depth 0 (automatic) or one of the format's allowed depths.
bool IsAllowedDepth(std::string_view format, int depth);

// The first allowed depth of format that is at least sourceDepth, else the
// last one; 0 for a key that is not in the registry.
int AutoDepth(std::string_view format, int sourceDepth);

// Names a file's type from its first bytes for the debug output; a file that
// cannot be read or matches nothing gives "[ERROR] UNRECOGNIZED".
std::string DetectFileSignature(const std::string& path);

}  // namespace kelvaro::engine
