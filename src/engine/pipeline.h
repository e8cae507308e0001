#pragma once
// One JPEG file in, one PSD file out: decode, the chain of image steps that
// the settings switch on, then the PSD under a temporary name that replaces
// the output only once it is completely written.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/bitmap.h"
#include "engine/input_bytes.h"
#include "engine/psd_writer.h"
#include "engine/run_records.h"
#include "platform/unnamed_file.h"
#include "platform/watermark_font.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// Inputs above this many pixels are refused from their header, before any
// pixel is allocated: a small file can claim 65500 x 65500 pixels, and
// decoding that would take 12 GiB at 24 bits before the first step ran.
// 2^28 (268 million) pixels leaves room for any camera (a 100-megapixel
// photo is 102 million pixels) and for stitched panoramas. The chain peaks at
// about 16 bytes a pixel (the 32-bit working image, the pixel block, DevIL's
// copy and the writer's working copies; a 100-megapixel photo peaks at
// 1.6 GB), so a picture at the cap needs about 4.3 GB, and about twice that
// when a rotation enlarges the canvas: well inside a 24 GiB machine.
// A fuzzing build lowers it (KELVARO_FUZZ_MAX_INPUT_PIXELS), so that large
// claims go through the same refusal instead of seconds of decoding.
#ifdef KELVARO_FUZZ_MAX_INPUT_PIXELS
inline constexpr uint64_t kMaxInputPixels = KELVARO_FUZZ_MAX_INPUT_PIXELS;
#else
inline constexpr uint64_t kMaxInputPixels = uint64_t{1} << 28;
#endif

// The picture in input as a JPEG, whatever its file was named, turned
// upright by its Exif orientation: the markers are checked and the size
// taken from the frame header before anything is decoded, and the decoder
// never sees the Exif blocks (exif_strip.h). nullptr for a malformed,
// oversized or undecodable file, and for one whose coded data is far too
// short for the frame it claims; never for an Exif block, which at worst
// leaves the picture as stored.
Bitmap DecodeInput(const InputBytes& input);
// The same, writing into job why no picture came (job->failure) and whether
// the coded data ended before the end-of-image marker (job->endedEarly: the
// picture decodes all the same, its missing part grey).
Bitmap DecodeInput(const InputBytes& input, Job* job);

// Converts job.inputFile. Writes job.sourceBpp, job.imageWidth,
// job.imageHeight, job.frameNumber, job.outputFile, job.tempFile (empty when
// the file took the output name directly), job.carriedMetadata and, with
// job.autoBpp, job.outputBpp. True when the PSD stands under job.outputFile.
// The photo's RGB colour profile, its resolution and its Exif, XMP and IPTC
// blocks (ReadPhotoBlocks, as Advanced.stripLocation and
// Advanced.stripMetadata choose) go into the PSD's image resources.
//
// An earlier file at job.outputFile is replaced only by a completely written
// new one: a file that fails anywhere (decoding, a step, the size limits,
// the write, the final rename) leaves it as it was and leaves no temporary
// file behind. A folder under the output name (or a link to one) and the
// input file itself are never replaced: the file fails. font is the loaded
// watermark font of a text watermark run.
//
// betweenSteps, when given, is called after decoding, after each image step,
// before the write and, for a file written ahead, before its name, at points
// where no lock is held: a run's pause gate waits there, and a stopped run
// throws from there to give the file up.
using StepBoundary = std::function<void()>;
bool ConvertFile(const Settings& settings, Job& job, const platform::WatermarkFont* font,
                 const StepBoundary& betweenSteps = {});

// Whether a save ahead may make the file's output subfolder (Keep
// Subfolders), or writes ahead only into one that exists already: a run
// that may be stopped makes no folder for a file it may never name.
enum class FolderAhead { Make, OnlyExisting };

// Whether a run may write an output under this name; false gives the file
// FileFailure::NameMadeTwice before anything is written.
using NameCheck = std::function<bool(const std::string& outputFile)>;

// ConvertFile in its two halves, so that a run can decode and step several
// files at once while one writer saves them in order. Each half leaves the
// reason of a failure in job.failure.
//
// A file through every step, waiting for its name. It holds its finished
// picture, or the PSD saved from it: in memory, or already written into a
// file of its own that has no name yet. It is made only from a picture
// (PrepareFile), and a save that lets the picture go (SaveAhead) leaves it
// either the complete PSD or nothing at all, which WritePreparedFile
// refuses: a file whose save failed can never be written with another
// picture's pixels, nor with none.
class PreparedFile {
 public:
  // The file moved from holds nothing after it, as after a failed save.
  PreparedFile(PreparedFile&& other) noexcept { *this = std::move(other); }
  PreparedFile& operator=(PreparedFile&& other) noexcept {
    content_ = std::exchange(other.content_, Lost{});
    width_ = other.width_;
    height_ = other.height_;
    resources_ = std::move(other.resources_);
    carried_ = std::move(other.carried_);
    return *this;
  }

  // Written into its own unnamed file already, holding no picture: only its
  // sync and its name wait.
  bool writtenAhead() const { return std::holds_alternative<platform::UnnamedFile>(content_); }

 private:
  friend std::optional<PreparedFile> PrepareFile(const Settings&, Job&,
                                                 const platform::WatermarkFont*,
                                                 const StepBoundary&);
  friend bool SaveAhead(const Settings&, Job&, PreparedFile&, FolderAhead);
  friend bool WritePreparedFile(const Settings&, Job&, PreparedFile&, const StepBoundary&,
                                const NameCheck&);

  // What a save that failed after taking the picture leaves.
  struct Lost {};

  explicit PreparedFile(Bitmap image, std::vector<uint8_t> resources,
                        std::vector<std::string> carried);

  std::variant<Lost, Bitmap, PsdInMemory, platform::UnnamedFile> content_;
  uint32_t width_ = 0;  // the picture's size, also once it is saved
  uint32_t height_ = 0;
  std::vector<uint8_t> resources_;  // the PSD's image resources
  std::vector<std::string> carried_;
};

// Reads, decodes and runs the steps; nothing when the file fails.
std::optional<PreparedFile> PrepareFile(const Settings& settings, Job& job,
                                        const platform::WatermarkFont* font,
                                        const StepBoundary& betweenSteps = {});

// Saves the prepared picture ahead of the writer, letting the picture go:
// DevIL's save (one at a time in the process) into memory, then, where the
// output folder is there (or may be made) and takes unnamed files, the file
// itself, its writing to the device started. The writer then syncs and
// names it. False, with job.failure set, when the save fails; the prepared
// file then holds nothing, and nothing of it can be written. Whatever goes
// wrong inside it (memory too) is such a failure: it throws nothing.
bool SaveAhead(const Settings& settings, Job& job, PreparedFile& prepared, FolderAhead folder);

// Names the output, makes the Keep Subfolders folder below the output folder
// (never one that a link leads out of) and writes the PSD. The picture is
// let go as it enters the writer. A prepared file that holds nothing fails
// (its reason kept when job.failure has one) and writes nothing.
bool WritePreparedFile(const Settings& settings, Job& job, PreparedFile& prepared,
                       const StepBoundary& betweenSteps = {}, const NameCheck& nameFree = {});

}  // namespace kelvaro::engine
