// A photo's size read from its header alone, and the expected cost of each
// phase of its conversion, by which a run's progress weighs its files.
#include "engine/work_estimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numeric>

#include <FreeImage.h>

#include "engine/jpeg_fixtures.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

using support::jpegSegment;
using support::makeJpegBytes;
using support::withSegments;

double total(const PhaseCosts& costs) { return std::accumulate(costs.begin(), costs.end(), 0.0); }

TEST(ReadPhotoSize, TheFrameHeadersSizeBehindAnyMetadataAndNothingForAnythingElse) {
  const support::TempDir dir("photo-size");
  const std::string photo = makeJpegBytes(64, 48);
  const std::string progressive = makeJpegBytes(40, 30, false, JPEG_PROGRESSIVE);
  // An Exif block and an ICC profile of 64 KiB each before the frame header.
  const std::string metadata = jpegSegment(0xE1, "Exif" + std::string(65000, 'e')) +
                               jpegSegment(0xE2, std::string(65000, 'i'));
  // Fill bytes before a marker are allowed.
  std::string filled = photo;
  filled.insert(2, "\xFF\xFF\xFF");
  const size_t frame = photo.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<PhotoSize> size;
  };
  const Case cases[] = {
      {"a photo", photo, PhotoSize{64, 48}},
      {"progressive", progressive, PhotoSize{40, 30}},
      {"metadata first", withSegments(photo, metadata), PhotoSize{64, 48}},
      {"fill bytes", filled, PhotoSize{64, 48}},
      {"a claimed size", support::withClaimedSize(photo, 30000, 20000), PhotoSize{30000, 20000}},
      {"cut before the frame header", photo.substr(0, frame + 4), std::nullopt},
      {"a zero height", support::withClaimedSize(photo, 64, 0), std::nullopt},
      {"a text", "not a photo at all", std::nullopt},
      {"empty", "", std::nullopt},
      {"a marker without a length", "\xFF\xD8\xFF\xE1", std::nullopt},
      {"a length below its own bytes", std::string("\xFF\xD8\xFF\xE1\x00\x01", 6), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadPhotoSize(dir.write("photo.jpg", c.bytes)), c.size);
  }
  EXPECT_EQ(ReadPhotoSize(dir.file("missing.jpg")), std::nullopt);
  EXPECT_EQ(ReadPhotoSize(dir.path()), std::nullopt) << "a folder";
}

TEST(ReadPhotoSize, EndlessFillBytesEndTheSearch) {
  const support::TempDir dir("photo-size");
  EXPECT_EQ(ReadPhotoSize(dir.write("fill.jpg", "\xFF\xD8" + std::string(100000, '\xFF'))),
            std::nullopt);
  // Many empty segments: the search stops long before the end.
  std::string segments;
  for (int k = 0; k < 5000; ++k) segments += jpegSegment(0xE5, "");
  EXPECT_EQ(ReadPhotoSize(dir.write("many.jpg", withSegments(makeJpegBytes(8, 8), segments))),
            std::nullopt);
}

class PhaseCostsTest : public ::testing::Test {
 protected:
  Settings settings;
};

TEST_F(PhaseCostsTest, AFileWeighsByItsPixelsAndStepsLeftOffCostNothing) {
  const PhaseCosts small = EstimatePhaseCosts(settings, PhotoSize{2000, 2000});
  const PhaseCosts large = EstimatePhaseCosts(settings, PhotoSize{8000, 6000});
  // Decoding, the save and the sync; no image step is on.
  for (const size_t phase : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13}) {
    EXPECT_EQ(small[phase], 0) << phase;
  }
  for (const size_t phase : {0, 10, 12}) EXPECT_GT(small[phase], 0) << phase;
  // Nearly in proportion to the pixels: only opening a file costs alike.
  EXPECT_NEAR(total(large) / total(small), 12, 0.5);
  // A file that cannot be read costs far less than any photo.
  const PhaseCosts unread = EstimatePhaseCosts(settings, std::nullopt);
  EXPECT_LT(total(unread) * 10, total(small));
}

TEST_F(PhaseCostsTest, EachStepCostsInItsPhaseAndARotationCostsMost) {
  const PhotoSize size{4000, 3000};
  const double plain = total(EstimatePhaseCosts(settings, size));
  struct Case {
    const char* name;
    std::function<void(Settings&)> set;
    size_t phase;
  };
  const Case cases[] = {
      {"rotation", [](Settings& s) {
         s.Transform.rotation = {1, RotationType::Simple, 33, "000000"};
       }, 1},
      {"resize", [](Settings& s) {
         s.Transform.resize.doImageResize = 1;
         s.Transform.resize.imageWidth = 2000;
         s.Transform.resize.imageHeight = 1500;
       }, 2},
      {"flip", [](Settings& s) { s.Transform.flip.doImageFlipVertical = 1; }, 3},
      {"colours", [](Settings& s) { s.Adjustment.correction.doImageColorCorrection = 1; }, 4},
      {"greyscale", [](Settings& s) { s.Adjustment.greyscale.doImageGreyscale = 1; }, 5},
      {"threshold", [](Settings& s) { s.Adjustment.threshold.doImageThreshold = 1; }, 6},
      {"dither", [](Settings& s) { s.Adjustment.dither.doImageDither = 1; }, 7},
      {"frame", [](Settings& s) { s.Frame.doFrame = FrameType::Solid; }, 8},
      {"watermark", [](Settings& s) { s.Watermark.doWatermark = WatermarkType::Text; }, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings on = settings;
    c.set(on);
    const PhaseCosts costs = EstimatePhaseCosts(on, size);
    EXPECT_GT(costs[c.phase], 0);
    for (size_t phase = 1; phase < 10; ++phase) {
      if (phase != c.phase) {
        EXPECT_EQ(costs[phase], 0) << phase;
      }
    }
  }
  // A turn by any angle but a right one outweighs everything else together.
  Settings turned = settings;
  turned.Transform.rotation = {1, RotationType::Simple, 33, "000000"};
  const PhaseCosts costs = EstimatePhaseCosts(turned, size);
  EXPECT_GT(costs[1], 3 * plain);
  // Its larger canvas costs more to save.
  EXPECT_GT(costs[10], EstimatePhaseCosts(settings, size)[10]);
  turned.Transform.rotation.imageRotation = 90;
  EXPECT_LT(EstimatePhaseCosts(turned, size)[1], plain);
  turned.Transform.rotation.imageRotationType = RotationType::Advanced;
  EXPECT_GT(EstimatePhaseCosts(turned, size)[1], 3 * plain);
  // A resize to a smaller picture saves less.
  Settings smaller = settings;
  smaller.Transform.resize = {1, 50, SizeUnit::Percent, 50, SizeUnit::Percent};
  EXPECT_LT(EstimatePhaseCosts(smaller, size)[10], EstimatePhaseCosts(settings, size)[10]);
}

TEST_F(PhaseCostsTest, SizesAtTheLimitsStayFinite) {
  settings.Transform.rotation = {1, RotationType::Simple, 45, "000000"};
  settings.Transform.resize = {1, 1000, SizeUnit::Percent, 1000, SizeUnit::Percent};
  for (const PhotoSize size : {PhotoSize{65535, 65535}, PhotoSize{1, 65535}, PhotoSize{1, 1}}) {
    const double sum = total(EstimatePhaseCosts(settings, size));
    EXPECT_TRUE(std::isfinite(sum)) << size.width << "x" << size.height;
    EXPECT_GT(sum, 0);
  }
}

}  // namespace
}  // namespace kelvaro::engine
