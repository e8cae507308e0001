// One downloaded file through the whole conversion: the marker check, the
// decoder, the image steps and the PSD written into a private folder.
//
// A fuzzing build lowers the program's own area cap to 4 megapixels
// (KELVARO_FUZZ_MAX_INPUT_PIXELS), so a frame that claims more goes through
// the refusal as any large picture does, instead of seconds of decoding a
// picture the file does not hold. The replay in the test builds keeps the
// real cap and passes over such inputs.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>

#include "engine/jpeg_guard.h"
#include "engine/pipeline.h"
#include "engine/psd_writer.h"
#include "scratch.h"

namespace {

#ifndef KELVARO_FUZZ_MAX_INPUT_PIXELS
constexpr uint64_t kFuzzPixelLimit = uint64_t{1} << 22;
#endif

struct Run {
  Run() {
    kelvaro::engine::InitPsdWriter();
    kelvaro::ApplyDefaults(settings, true);
    std::filesystem::create_directory(fuzz::scratch().folder() + "out");
  }
  kelvaro::Settings settings;
};

size_t filesIn(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++count;
  }
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro::engine;
  static Run run;
  const JpegInspection inspection = InspectJpeg(std::span<const uint8_t>(data, size));
#ifndef KELVARO_FUZZ_MAX_INPUT_PIXELS
  if (uint64_t{inspection.width} * inspection.height > kFuzzPixelLimit) return 0;
#endif

  const std::string out = fuzz::scratch().folder() + "out/";
  kelvaro::engine::Job job;
  job.inputFile = fuzz::scratch().write("photo.jpg", data, size);
  job.outputFolder = out;
  job.outputFormat = "psd";
  job.autoBpp = 1;
  job.consoleMode = 1;
  const bool converted = ConvertFile(run.settings, job, nullptr);

  // A converted file is a PSD under its final name and nothing else; a
  // failed one leaves the folder empty and says why, in its own words (a
  // picture too large for a PSD said "an image step failed").
  if (converted != (job.failure == FileFailure::None)) __builtin_trap();
  if (job.failure == FileFailure::ImageStep &&
      (inspection.width > kMaxPsdSide || inspection.height > kMaxPsdSide)) {
    __builtin_trap();
  }
  if (converted && inspection.verdict != JpegVerdict::Ok) __builtin_trap();
  if (converted && uint64_t{inspection.width} * inspection.height > kMaxInputPixels) {
    __builtin_trap();
  }
  if (filesIn(out) != (converted ? 1u : 0u)) __builtin_trap();
  if (converted) {
    char magic[4] = {};
    std::FILE* psd = std::fopen(job.outputFile.c_str(), "rb");
    if (psd == nullptr || std::fread(magic, 1, 4, psd) != 4) __builtin_trap();
    std::fclose(psd);
    if (std::string(magic, 4) != "8BPS") __builtin_trap();
    std::remove(job.outputFile.c_str());
  }
  return 0;
}
