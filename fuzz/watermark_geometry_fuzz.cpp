// The watermark's geometry: placement area, cut, position and clip of a
// stamp, and the layout of a text block, for any 32-bit settings (frame
// sides, offsets, padding, leading) on a picture of any size. The input is
// read as little-endian 32-bit numbers, one per field below; missing ones
// are 0.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/watermark.h"

namespace {

class Numbers {
 public:
  Numbers(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int32_t next() {
    uint8_t bytes[4] = {};
    const size_t take = at_ < size_ ? std::min<size_t>(4, size_ - at_) : 0;
    if (take > 0) std::memcpy(bytes, data_ + at_, take);
    at_ += 4;
    const uint32_t value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
    int32_t result;
    std::memcpy(&result, &value, sizeof result);
    return result;
  }
  // 1 to limit.
  int side(int limit) { return 1 + static_cast<int>(static_cast<uint32_t>(next()) % limit); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro;
  using namespace kelvaro::engine;
  Numbers in(data, size);
  const int imageWidth = in.side(30000);
  const int imageHeight = in.side(30000);
  FrameSettings frame;
  frame.doFrame = static_cast<FrameType>(in.next() & 1);
  frame.solidLeft = in.next();
  frame.solidTop = in.next();
  frame.solidRight = in.next();
  frame.solidBottom = in.next();
  // The settings hold any 8-bit code, in the lists or not.
  const auto boundary = static_cast<Boundary>(in.next());
  const auto position = static_cast<Position>(in.next());
  const int xOffset = in.next();
  const int yOffset = in.next();
  const Extent stamp{in.next() & 0x7FFFFFFF, in.next() & 0x7FFFFFFF};

  const std::optional<Clip> clip = PlaceStamp(boundary, frame, position, xOffset, yOffset, stamp,
                                              imageWidth, imageHeight);
  // What is stamped is a non-empty part of the stamp that lies on the image.
  if (clip) {
    const bool onImage = clip->target.x >= 0 && clip->target.y >= 0 &&
                         clip->target.x + clip->extent.width <= imageWidth &&
                         clip->target.y + clip->extent.height <= imageHeight;
    const bool inStamp = clip->source.x >= 0 && clip->source.y >= 0 &&
                         clip->source.x + clip->extent.width <= stamp.width &&
                         clip->source.y + clip->extent.height <= stamp.height;
    if (!onImage || !inStamp || clip->extent.width < 1 || clip->extent.height < 1) {
      __builtin_trap();
    }
  }

  std::vector<platform::TextExtent> lines(static_cast<size_t>(in.side(4)));
  for (platform::TextExtent& line : lines) {
    line.width = static_cast<double>(in.next() & 0xFFFFF);
    line.height = static_cast<double>(in.next() & 0xFFFFF);
  }
  const int leading = in.next();
  const int padding = in.next();
  const TextBlock block = LayoutTextBlock(lines, leading, padding);
  AlignLine(static_cast<TextAlignment>(in.next()), block.width,
            static_cast<int>(lines.front().width), padding);
  return 0;
}
