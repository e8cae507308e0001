// The command line as the console front end reads it. The input is the
// parameter list with a zero byte between parameters; profiles named in it
// are read like any other.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "engine/formats.h"

namespace {

// Far more than any real command line, few enough to keep each run short.
constexpr size_t kMaxParameters = 512;

std::vector<std::string> splitParameters(std::string_view bytes) {
  std::vector<std::string> params;
  while (params.size() < kMaxParameters) {
    const size_t end = bytes.find('\0');
    params.emplace_back(bytes.substr(0, end));
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
  }
  return params;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro;
  static const bool built = (engine::BuildRegistries(), true);
  (void)built;
  const std::vector<std::string> params =
      splitParameters(std::string_view(reinterpret_cast<const char*>(data), size));

  Settings settings;
  engine::Job job;
  engine::ResetRunState(job, "/program/");
  ApplyDefaults(settings, true);
  const cli::ParseResult result = cli::ReadParameters(params, settings, job);

  // An error always names itself, and no other outcome carries one.
  if ((result.outcome == cli::Outcome::Error) == result.error.empty()) __builtin_trap();
  for (const std::string* value : {&job.inputBaseFolder, &job.outputFolder, &job.outputFormat}) {
    if (value->size() > cli::kMaxJoinedBytes) __builtin_trap();
  }
  return 0;
}
