#pragma once
// Writes finished pixels as a Photoshop file through DevIL.
//
// DevIL's own file output ignores the results of its writes, so a full disk
// or a lost device would leave a truncated file that still counts as saved.
// The writer therefore hands DevIL output callbacks that go through a buffer
// with checked write(2) calls, fsync and close, and remembers any failure.
#include <cstdint>
#include <functional>
#include <string>

namespace kelvaro::engine {

// Photoshop refuses documents wider or higher than this.
inline constexpr uint32_t kMaxPsdSide = 30000;

// Initialises DevIL and ILU; called once at program start.
void InitPsdWriter();

// Saves width x height pixels, rows bottom-up, each pixel the bytes blue,
// green, red, alpha, as a PSD file at path. The file is created new and never
// replaces an existing one. True only when every byte reached the disk; on
// failure nothing is left at path.
bool WritePsd(const std::string& path, const uint8_t* bgraBottomUp, uint32_t width,
              uint32_t height);

// Fills the pixel block it is given, in the layout above.
using PixelFill = std::function<void(uint8_t* bgraBottomUp)>;

// The same, with the pixels put straight into the writer's own block by fill,
// which saves the memory of a second copy of the picture.
bool WritePsd(const std::string& path, uint32_t width, uint32_t height, const PixelFill& fill);

}  // namespace kelvaro::engine
