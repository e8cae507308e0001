// A photo's size read from its frame header before it is decoded, and what
// the steps make of it, checked against the steps themselves.
#include "engine/photo_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input_bytes.h"
#include "engine/jpeg_fixtures.h"
#include "engine/pipeline.h"
#include "engine/transforms.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

using support::makeJpegBytes;

// Each case writes its bytes to photo.jpg in a temporary directory and reads them back through
// ReadPhotoFrame. Found cases must report the header's size, the component count, the Exif
// orientation and the file's byte count.
TEST(ReadPhotoFrame, TheSizeComponentsAndOrientationOfTheFrameHeader) {
  support::TempDir dir("frame");
  const std::string jpeg = makeJpegBytes(120, 90);
  // Metadata segments of 200 kB before the frame, as a phone's depth map puts there.
  std::string segments;
  // Four 60000-byte segments with marker 0xEB, since a JPEG segment's 16-bit length field holds
  // under 65536 bytes. The frame header comes after all of them.
  for (int k = 0; k < 4; ++k) segments += support::jpegSegment(0xEB, std::string(60000, 'x'));
  struct Case {
    const char* name;
    std::string bytes;
    bool found;
    uint32_t width, height;
    int components;
    uint16_t orientation;
  };
  // The 16000x12000 case shows the size comes from the header and not from decoding the 120x90
  // picture. Plain text, a file cut at 30 bytes, and a width of 0 give no frame.
  const Case cases[] = {
      {"a colour photo", jpeg, true, 120, 90, 3, 1},
      {"a grey photo", makeJpegBytes(33, 17, true), true, 33, 17, 1, 1},
      {"turned by its Exif", support::withExifOrientation(jpeg, 6), true, 120, 90, 3, 6},
      {"the frame behind large segments", support::withSegments(jpeg, segments), true, 120, 90,
       3, 1},
      {"the size the header claims", support::withClaimedSize(jpeg, 16000, 12000), true, 16000,
       12000, 3, 1},
      {"not a JPEG", "plain text, no picture", false, 0, 0, 0, 0},
      {"cut before its frame", jpeg.substr(0, 30), false, 0, 0, 0, 0},
      {"a frame of no width", support::withClaimedSize(jpeg, 0, 90), false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.write("photo.jpg", c.bytes);
    const std::optional<PhotoFrame> frame = ReadPhotoFrame(path);
    ASSERT_EQ(frame.has_value(), c.found);
    if (!frame) continue;
    EXPECT_EQ(frame->width, c.width);
    EXPECT_EQ(frame->height, c.height);
    EXPECT_EQ(frame->components, c.components);
    EXPECT_EQ(frame->orientation, c.orientation);
    EXPECT_EQ(frame->fileBytes, c.bytes.size());
  }
  // A path with no file behind it gives no frame.
  EXPECT_FALSE(ReadPhotoFrame(dir.file("missing.jpg")));
}

// The size the name tokens are told before the run is the size the steps
// make; the peak is at least 16 bytes for each pixel of the largest picture
// on the way.
TEST(SizeAfterSteps, IsWhatTheStepsMakeAndThePeakCoversTheLargestPicture) {
  support::TempDir dir("steps");
  struct Case {
    const char* name;
    uint16_t orientation;
    RotationType rotation;
    int angle;          // 0: no rotation
    int resizePercent;  // 0: no resize
    bool known;
  };
  // The source is 160x100, and orientations 6 and 8 make it 100x160 upright. "doubled after a
  // quarter turn" ends at 200x320, which is 64000 pixels, so its peak must lie between 1,024,000
  // and 1,280,000 bytes plus the file's size. Simple rotations by 30 or 45 degrees grow the
  // canvas, and SizeAfterSteps must then report no size.
  const Case cases[] = {
      {"as stored", 1, RotationType::Simple, 0, 0, true},
      {"turned upright", 6, RotationType::Simple, 0, 0, true},
      {"a quarter turn", 1, RotationType::Simple, 90, 0, true},
      {"upright, then half a turn", 8, RotationType::Simple, 180, 0, true},
      {"about the centre", 1, RotationType::Advanced, 33, 0, true},
      {"upright, halved", 6, RotationType::Simple, 0, 50, true},
      {"doubled after a quarter turn", 1, RotationType::Simple, 270, 200, true},
      {"a grown canvas", 1, RotationType::Simple, 30, 0, false},
      {"a grown canvas, resized", 6, RotationType::Simple, 45, 150, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings settings;
    ApplyDefaults(settings, true);
    RotationSettings& r = settings.Transform.rotation;
    // An angle of 0 turns rotation off and a percent of 0 turns resize off. The percent applies to
    // both sides.
    r.doImageRotation = c.angle != 0 ? 1 : 0;
    r.imageRotationType = c.rotation;
    r.imageRotation = c.angle;
    ResizeSettings& z = settings.Transform.resize;
    z.doImageResize = c.resizePercent != 0 ? 1 : 0;
    z.imageWidth = z.imageHeight = c.resizePercent;
    z.imageWidthUnit = z.imageHeightUnit = SizeUnit::Percent;
    const std::string path =
        dir.write("p.jpg", support::withExifOrientation(makeJpegBytes(160, 100), c.orientation));
    const std::optional<PhotoFrame> frame = ReadPhotoFrame(path);
    ASSERT_TRUE(frame);

    // The steps themselves, as the chain runs them.
    Bitmap image = DecodeInput(*InputBytes::Read(path));
    // Decode, rotate and resize run as the chain runs them, and largest keeps the biggest pixel
    // count seen after each step. uint64_t{} widens before the multiply so width × height cannot
    // overflow 32 bits.
    uint64_t largest = uint64_t{FreeImage_GetWidth(image.get())} * FreeImage_GetHeight(image.get());
    image = Rotate(std::move(image), r);
    largest = std::max<uint64_t>(
        largest, uint64_t{FreeImage_GetWidth(image.get())} * FreeImage_GetHeight(image.get()));
    // Resize is given the rotated picture's own sides as the current size.
    const int width = static_cast<int>(FreeImage_GetWidth(image.get()));
    const int height = static_cast<int>(FreeImage_GetHeight(image.get()));
    image = Resize(std::move(image), width, height, z);
    ASSERT_TRUE(image);
    const ImageSize made{FreeImage_GetWidth(image.get()), FreeImage_GetHeight(image.get())};
    largest = std::max<uint64_t>(largest, static_cast<uint64_t>(made.width * made.height));

    // When a size is reported it must equal what the steps made. The peak bounds below hold for
    // every case, known or not.
    const std::optional<ImageSize> told = SizeAfterSteps(settings, *frame);
    EXPECT_EQ(told.has_value(), c.known);
    if (told) {
      EXPECT_EQ(*told, made);
    }
    EXPECT_GE(ConversionPeakBytes(settings, *frame), 16 * largest + frame->fileBytes);
    EXPECT_LE(ConversionPeakBytes(settings, *frame), 20 * largest + frame->fileBytes);
  }
}

}  // namespace
}  // namespace kelvaro::engine
