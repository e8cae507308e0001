#pragma once
// Writes finished pixels as a Photoshop file through DevIL.
//
// DevIL's own file output ignores the results of its writes, so a full disk
// or a lost device would leave a truncated file that still counts as saved.
// The writer therefore hands DevIL output callbacks that go through a buffer
// with checked write(2) calls, fsync and close, and remembers any failure.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/file_failure.h"

namespace kelvaro::engine {

// Photoshop refuses documents wider or higher than this.
inline constexpr uint32_t kMaxPsdSide = 30000;

// Photoshop's files end at 2 GB, and DevIL counts file positions in a signed
// 32-bit integer, so a longer save fails only after the whole picture went
// through the chain. The file holds 40 bytes of header and section lengths,
// the image resources, then 4 bytes a pixel: about 536 million pixels,
// 23170 x 23170 as a square.
inline constexpr uint64_t kMaxPsdBytes = 0x7FFFFFFF;
inline constexpr uint64_t kPsdHeaderBytes = 40;

// Whether width x height pixels and resourceBytes of image resources can be
// written as one PSD file.
constexpr bool FitsPsd(uint64_t width, uint64_t height, uint64_t resourceBytes = 0) {
  return width > 0 && height > 0 && width <= kMaxPsdSide && height <= kMaxPsdSide &&
         resourceBytes <= kMaxPsdBytes &&
         kPsdHeaderBytes + resourceBytes + width * height * 4 <= kMaxPsdBytes;
}

// Initialises DevIL and ILU once, whichever thread asks first and however
// many ask at once. The first write does it itself; a caller needs it only
// to pay for it ahead of time.
void InitPsdWriter();

// Saves width x height pixels, rows bottom-up, each pixel the bytes blue,
// green, red, alpha, as a PSD file at path. The file is created new and never
// replaces an existing one. True only when every byte reached the disk; on
// failure nothing is left at path.
bool WritePsd(const std::string& path, const uint8_t* bgraBottomUp, uint32_t width,
              uint32_t height);

// Fills the pixel block it is given: width x height pixels, top row first,
// each pixel the bytes red, green, blue, alpha: the order DevIL's PSD writer
// works from, and the order of the PSD's rows, so the writer need neither
// swap nor flip the block.
using PixelFill = std::function<void(uint8_t* rgbaTopDown)>;

// Swaps the first and third byte of each of the pixels at block: BGRA to
// RGBA and back.
void SwapRedAndBlue(uint8_t* block, size_t pixels);

// The same, with the pixels put straight into the writer's own block by fill,
// which saves the memory of a second copy of the picture. imageResources is
// the body of the file's image-resources section (see psd_resources.h); DevIL
// writes the file, and the writer puts the section into it as the header
// passes, so the rest of the file is byte for byte DevIL's.
bool WritePsd(const std::string& path, uint32_t width, uint32_t height, const PixelFill& fill,
              std::span<const uint8_t> imageResources = {});

// The same into fd, a new empty file open for writing that stays open and
// the caller's: true only when every byte was written and synced to the
// device. On failure the file holds whatever was written, and failure (when
// given) says why: OutOfMemory, WriteFailed, TooLargeForPsd, or SaveFailed
// when DevIL refused the picture otherwise.
bool WritePsd(int fd, uint32_t width, uint32_t height, const PixelFill& fill,
              std::span<const uint8_t> imageResources = {}, FileFailure* failure = nullptr);

// A PSD made by DevIL in memory, without image resources: for a run that
// saves several pictures, where DevIL's one save at a time can then run on
// any thread and the file is written out later, beside the next save.
// Holds the whole file, 4 bytes a pixel, so a single file is saved through
// the streaming writer above instead.
struct PsdInMemory {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
};

// The same pixels as the streaming writer takes, saved by DevIL into memory;
// nothing when DevIL fails or the picture does not fit a PSD, and then
// failure (when given) says why, as for the streaming writer. fill has run
// (and let its picture go) whenever DevIL's block could be had, also when
// the save fails after it.
std::optional<PsdInMemory> MakePsdInMemory(uint32_t width, uint32_t height,
                                           const PixelFill& fill,
                                           FileFailure* failure = nullptr);

// Writes psd into fd with imageResources put in after its header, then
// syncs (with Sync::Started, only starts the device on the bytes and
// leaves the fsync, which alone says the file is on the device, to the
// caller): the same bytes as the streaming writer writes for the same
// pixels.
enum class Sync { Whole, Started };
bool WritePsd(int fd, const PsdInMemory& psd, std::span<const uint8_t> imageResources = {},
              Sync sync = Sync::Whole);

}  // namespace kelvaro::engine
