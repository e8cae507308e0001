// The real program converting a photo with the options that drive rotation,
// resize, flips, the frame and the watermark. The PSD is read back by
// ImageMagick, so every option is followed from the command line to the
// pixels of the written file.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/bitmap.h"
#include "engine/image_oracle.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kelvaro::engine::Bitmap;

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kCyan{0, 255, 255};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kGrey{128, 128, 128};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // top row first

  Rgb at(int x, int y) const {
    const size_t i =
        (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
};

// Pixels decoded from a JPEG are close to, not exactly, what was encoded.
bool Near(const Rgb& a, const Rgb& b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

struct Box {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The smallest rectangle holding every pixel in which two pictures differ.
Box DifferenceBox(const Picture& a, const Picture& b) {
  Box box{a.width, a.height, -1, -1};
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

// A picture of four solid quadrants, top left, top right, bottom left and
// bottom right, so that every turn and mirror shows where each one went.
Bitmap Quadrants(int width, int height, Rgb tl, Rgb tr, Rgb bl, Rgb br, unsigned bpp = 24) {
  Bitmap image(FreeImage_Allocate(width, height, static_cast<int>(bpp)));
  const unsigned step = bpp / 8;
  for (int y = 0; y < height; ++y) {
    // FreeImage keeps the bottom row first.
    BYTE* line = FreeImage_GetScanLine(image.get(), height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const bool right = x >= width / 2;
      const bool bottom = y >= height / 2;
      const Rgb c = bottom ? (right ? br : bl) : (right ? tr : tl);
      BYTE* p = line + static_cast<unsigned>(x) * step;
      p[FI_RGBA_RED] = static_cast<BYTE>(c.r);
      p[FI_RGBA_GREEN] = static_cast<BYTE>(c.g);
      p[FI_RGBA_BLUE] = static_cast<BYTE>(c.b);
      if (step == 4) p[FI_RGBA_ALPHA] = 255;
    }
  }
  return image;
}

class ConsoleConversion : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory(dir_.file("out")); }

  std::string WriteJpeg(const std::string& name, const Bitmap& image) {
    const std::string path = dir_.file(name);
    EXPECT_TRUE(FreeImage_Save(FIF_JPEG, image.get(), path.c_str(),
                               JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444));
    return path;
  }

  std::string WriteStamp(FREE_IMAGE_FORMAT format, const std::string& name, const Bitmap& image) {
    const std::string path = dir_.file(name);
    EXPECT_TRUE(FreeImage_Save(format, image.get(), path.c_str(), 0));
    return path;
  }

  // Converts the photo with the options and reads the PSD back.
  Picture Convert(const std::string& photo, const std::vector<std::string>& options) {
    const std::string out = dir_.file("out");
    std::vector<std::string> args = {"-i", photo, "-o", out};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = support::runKelvaro(args, {}, "", 120);
    EXPECT_NE(r.out.find("Files converted: 1 of 1"), std::string::npos) << r.out;
    const std::string psd = out + "/" + fs::path(photo).stem().string() + ".psd";
    const support::PictureFacts facts = support::identifyPicture(psd);
    Picture picture{facts.width, facts.height, support::readRgba(psd)};
    EXPECT_EQ(picture.rgba.size(), static_cast<size_t>(facts.width) * facts.height * 4);
    fs::remove(psd);
    return picture;
  }

  support::TempDir dir_{"console-conversion"};
};

std::string Shown(const std::vector<std::string>& options) {
  std::string text;
  for (const std::string& option : options) text += option + " ";
  return text;
}

struct Probe {
  int x = 0;
  int y = 0;
  Rgb color;
};

struct PixelCase {
  std::vector<std::string> options;
  int width = 0;
  int height = 0;
  std::vector<Probe> probes;
};

void ExpectPixels(const Picture& picture, const PixelCase& c, int tolerance) {
  ASSERT_EQ(picture.width, c.width);
  ASSERT_EQ(picture.height, c.height);
  for (const Probe& p : c.probes) {
    EXPECT_PRED3(Near, picture.at(p.x, p.y), p.color, tolerance) << "at " << p.x << "," << p.y;
  }
}

TEST_F(ConsoleConversion, AFrameAndATextWatermarkComeOutInThePsd) {
  const std::string photo = WriteJpeg("photo.jpg", Quadrants(160, 100, kGrey, kGrey, kGrey, kGrey));
  const Picture psd = Convert(
      photo,
      {"--FR-SOLID-LEFT=10", "--FR-SOLID-RIGHT=20", "--FR-SOLID-TOP=10", "--FR-SOLID-BOTTOM=20",
       "--FR-SOLID-TOP-COLOR=FF0000", "--FR-SOLID-RIGHT-COLOR=00FF00",
       "--FR-SOLID-BOTTOM-COLOR=0000FF", "--FR-SOLID-LEFT-COLOR=FFFF00", "--WM-TEXT=Mark",
       "--WM-FONT=Arial", "--WM-FONT-SIZE=16", "--WM-FONT-COLOR=FFFFFF", "--WM-BACK-COLOR=FF00FF",
       "--WM-BACK-OPACITY=255", "--WM-TEXT-PADDING=4", "--WM-TEXT-BOUNDARY=FRAME",
       "--WM-TEXT-POSITION=BOTTOMRIGHT", "--WM-TEXT-X-OFFSET=5", "--WM-TEXT-Y-OFFSET=5"});
  ASSERT_EQ(psd.width, 160);
  ASSERT_EQ(psd.height, 100);
  // The frame's sides, drawn exactly.
  EXPECT_EQ(psd.at(80, 3), kRed);
  EXPECT_EQ(psd.at(3, 50), kYellow);
  EXPECT_EQ(psd.at(150, 50), kGreen);
  EXPECT_EQ(psd.at(80, 90), kBlue);
  EXPECT_PRED3(Near, psd.at(40, 40), kGrey, 3);
  // The area inside the frame ends at (140, 80); the stamp's box stops 5
  // pixels before, its padding showing the background colour.
  EXPECT_EQ(psd.at(134, 74), kMagenta);
  EXPECT_EQ(psd.at(110, 73), kMagenta);
  EXPECT_PRED3(Near, psd.at(135, 74), kGrey, 3);
  EXPECT_PRED3(Near, psd.at(134, 75), kGrey, 3);
  int white = 0;
  for (int y = 40; y < 75; ++y) {
    for (int x = 80; x < 135; ++x) white += psd.at(x, y) == kWhite;
  }
  EXPECT_GT(white, 20) << "the text itself";
}

TEST_F(ConsoleConversion, RotationResizeAndFlipOptions) {
  const std::string photo = WriteJpeg("photo.jpg", Quadrants(60, 40, kRed, kGreen, kBlue, kWhite));
  const PixelCase cases[] = {
      {{}, 60, 40, {{15, 10, kRed}, {45, 10, kGreen}, {15, 30, kBlue}, {45, 30, kWhite}}},
      {{"--FLIP-HORIZONTAL"}, 60, 40, {{15, 10, kGreen}, {45, 10, kRed}, {15, 30, kWhite}}},
      {{"--FLIP-VERTICAL"}, 60, 40, {{15, 10, kBlue}, {45, 10, kWhite}, {15, 30, kRed}}},
      {{"--FLIP-HORIZONTAL", "--FLIP-VERTICAL"}, 60, 40, {{15, 10, kWhite}, {45, 30, kRed}}},
      // A quarter turn anticlockwise: the top right corner comes to the top left.
      {{"--ROTATION=90"},
       40,
       60,
       {{10, 15, kGreen}, {30, 15, kWhite}, {10, 45, kRed}, {30, 45, kBlue}}},
      // Turned about its centre on the same canvas, so the same way round.
      {{"--ROTATION=90", "--ROTATION-TYPE=ADVANCED"},
       60,
       40,
       {{20, 10, kGreen}, {40, 10, kWhite}, {20, 30, kRed}, {40, 30, kBlue}}},
      {{"--ROTATION=45", "--ROTATION-BACK-COLOR=FF00FF"},
       72,
       72,
       {{0, 0, kMagenta}, {71, 71, kMagenta}}},
      {{"--WIDTH=30", "--HEIGHT=10"}, 30, 10, {{7, 2, kRed}, {22, 7, kWhite}}},
      {{"--WIDTH=50", "--WIDTH-UNIT=PERCENT", "--HEIGHT=25", "--HEIGHT-UNIT=PERCENT"}, 30, 10, {}},
      {{"--WIDTH=30", "--HEIGHT=10", "--KEEP-ASPECT-RATIO"}, 30, 20, {}},
      {{"--WIDTH=90", "--HEIGHT=50"}, 90, 50, {}},
      // Large images only: smaller in both sides stays, larger in one is resized.
      {{"--WIDTH=90", "--HEIGHT=50", "--RESIZE-TYPE=LARGEIMAGES"}, 60, 40, {}},
      {{"--WIDTH=90", "--HEIGHT=30", "--RESIZE-TYPE=LARGEIMAGES"}, 90, 30, {}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(Shown(c.options));
    ExpectPixels(Convert(photo, c.options), c, 12);
  }
}

TEST_F(ConsoleConversion, EachResizeAlgorithmGivesItsOwnPicture) {
  const std::string photo = WriteJpeg("photo.jpg", Quadrants(60, 40, kRed, kGreen, kBlue, kWhite));
  std::set<std::vector<uint8_t>> pictures;
  for (const char* algorithm : {"BOX", "BILINEAR", "BSPLINE", "BICUBIC", "CATMULLROM", "LANCZOS"}) {
    SCOPED_TRACE(algorithm);
    const Picture psd = Convert(
        photo, {"--WIDTH=37", "--HEIGHT=23", std::string("--RESIZE-ALGORITHM=") + algorithm});
    EXPECT_EQ(psd.width, 37);
    pictures.insert(psd.rgba);
  }
  EXPECT_EQ(pictures.size(), 6u);
}

TEST_F(ConsoleConversion, FrameOptions) {
  const std::string photo = WriteJpeg("photo.jpg", Quadrants(60, 40, kRed, kGreen, kBlue, kWhite));
  const PixelCase cases[] = {
      {{"--FR-SOLID-LEFT=6", "--FR-SOLID-LEFT-COLOR=00FFFF"},
       60,
       40,
       {{2, 10, kCyan}, {2, 30, kCyan}, {8, 10, kRed}, {57, 10, kGreen}}},
      {{"--FR-SOLID-RIGHT=6", "--FR-SOLID-RIGHT-COLOR=00FFFF"},
       60,
       40,
       {{57, 10, kCyan}, {57, 30, kCyan}, {51, 10, kGreen}, {2, 10, kRed}}},
      {{"--FR-SOLID-TOP=6", "--FR-SOLID-TOP-COLOR=00FFFF"},
       60,
       40,
       {{15, 2, kCyan}, {45, 2, kCyan}, {15, 8, kRed}, {15, 37, kBlue}}},
      {{"--FR-SOLID-BOTTOM=6", "--FR-SOLID-BOTTOM-COLOR=00FFFF"},
       60,
       40,
       {{15, 37, kCyan}, {45, 37, kCyan}, {15, 31, kBlue}, {15, 2, kRed}}},
      // Black at half opacity halves what lies under it.
      {{"--FR-SOLID-LEFT=6", "--FR-SOLID-OPACITY=128"},
       60,
       40,
       {{2, 10, {127, 0, 0}}, {2, 30, {0, 0, 127}}, {8, 10, kRed}}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(Shown(c.options));
    ExpectPixels(Convert(photo, c.options), c, 12);
  }
}

TEST_F(ConsoleConversion, ImageWatermarkOptions) {
  const std::string photo =
      WriteJpeg("photo.jpg", Quadrants(60, 40, kWhite, kWhite, kWhite, kWhite));
  // 10 x 6, without an alpha channel.
  const std::string stamp =
      "--WM-IMAGE=" +
      WriteStamp(FIF_BMP, "stamp.bmp", Quadrants(10, 6, kMagenta, kMagenta, kMagenta, kMagenta));
  const Rgb grey{105, 105, 105};  // (77 * 255 + 29 * 255) / 256
  const PixelCase cases[] = {
      // Bottom right, 10 pixels in: x 40 to 49, y 24 to 29.
      {{stamp},
       60,
       40,
       {{40, 24, kMagenta}, {49, 29, kMagenta}, {50, 29, kWhite}, {49, 30, kWhite}}},
      {{stamp, "--WM-IMAGE-POSITION=TOPLEFT"},
       60,
       40,
       {{10, 10, kMagenta}, {19, 15, kMagenta}, {45, 27, kWhite}}},
      {{stamp, "--WM-IMAGE-X-OFFSET=0", "--WM-IMAGE-Y-OFFSET=0"},
       60,
       40,
       {{50, 34, kMagenta}, {59, 39, kMagenta}, {45, 27, kWhite}}},
      {{stamp, "--WM-IMAGE-ROTATION=90"},
       60,
       40,
       {{44, 20, kMagenta}, {49, 29, kMagenta}, {43, 27, kWhite}}},
      {{stamp, "--WM-IMAGE-BOUNDARY=FRAME", "--FR-SOLID-RIGHT=5", "--FR-SOLID-BOTTOM=5"},
       60,
       40,
       {{35, 19, kMagenta}, {44, 24, kMagenta}, {45, 27, kWhite}}},
      // Without an alpha channel the stamp lies on black, so it darkens.
      {{stamp, "--WM-IMAGE-OPACITY=128"}, 60, 40, {{45, 27, {128, 0, 128}}}},
      {{stamp, "--WM-IMAGE-GREYSCALE"}, 60, 40, {{45, 27, grey}}},
  };
  for (const PixelCase& c : cases) {
    SCOPED_TRACE(Shown(c.options));
    ExpectPixels(Convert(photo, c.options), c, 3);
  }
}

TEST_F(ConsoleConversion, TextWatermarkOptions) {
  const std::string photo = WriteJpeg("photo.jpg", Quadrants(120, 120, kGrey, kGrey, kGrey, kGrey));
  const std::vector<std::string> base = {"--WM-TEXT=Ab%eol%Long line", "--WM-BACK-OPACITY=255"};
  auto with = [&base](std::vector<std::string> more) {
    more.insert(more.begin(), base.begin(), base.end());
    return more;
  };
  const Picture plain = Convert(photo, {});
  const Picture stamped = Convert(photo, base);
  const Box box = DifferenceBox(stamped, plain);
  // Bottom right, 10 pixels in from both edges.
  EXPECT_EQ(box.right, 109);
  EXPECT_EQ(box.bottom, 109);
  ASSERT_GT(box.width(), 20);

  // Options that move or size the stamp.
  struct BoxCase {
    std::vector<std::string> options;
    Box expected;
  };
  const BoxCase moved[] = {
      {{"--WM-TEXT-POSITION=TOPLEFT"}, {10, 10, 9 + box.width(), 9 + box.height()}},
      {{"--WM-TEXT-X-OFFSET=3", "--WM-TEXT-Y-OFFSET=4"},
       {box.left + 7, box.top + 6, box.right + 7, box.bottom + 6}},
      {{"--WM-TEXT-PADDING=3"}, {box.left - 6, box.top - 6, box.right, box.bottom}},
      {{"--WM-FONT-LEADING=6"}, {box.left, box.top - 6, box.right, box.bottom}},
      {{"--WM-TEXT-ROTATION=90"},
       {box.right - box.height() + 1, box.bottom - box.width() + 1, box.right, box.bottom}},
  };
  for (const BoxCase& c : moved) {
    SCOPED_TRACE(Shown(c.options));
    const Box got = DifferenceBox(Convert(photo, with(c.options)), plain);
    EXPECT_EQ(got.left, c.expected.left);
    EXPECT_EQ(got.top, c.expected.top);
    EXPECT_EQ(got.right, c.expected.right);
    EXPECT_EQ(got.bottom, c.expected.bottom);
  }

  // Options that change how the stamp is drawn, each against the run that
  // differs from it by that option alone.
  struct DrawCase {
    std::vector<std::string> options;
    std::vector<std::string> reference;
  };
  const DrawCase drawn[] = {
      {{"--WM-FONT=Times New Roman"}, {}},
      {{"--WM-FONT-SIZE=18"}, {}},
      {{"--WM-FONT-COLOR=FF0000"}, {}},
      {{"--WM-FONT-STYLE=BOLD"}, {}},
      {{"--WM-FONT-STYLE=ITALIC"}, {}},
      {{"--WM-FONT-EFFECT=UNDERLINE"}, {}},
      {{"--WM-FONT-EFFECT=STRIKETHROUGHT"}, {}},
      {{"--WM-TEXT-ANTIALIASING"}, {}},
      {{"--WM-TEXT-ALIGNMENT=CENTER"}, {}},
      {{"--WM-TEXT-ALIGNMENT=RIGHT"}, {}},
      {{"--WM-TEXT-OPACITY=100"}, {}},
      {{"--WM-BACK-COLOR=00FF00"}, {}},
      {{"--WM-BACK-OPACITY=100"}, {}},
      {{"--WM-TEXT-ANTIALIASING", "--WM-TEXT-OPACITY=100"}, {"--WM-TEXT-ANTIALIASING"}},
      {{"--WM-TEXT-ANTIALIASING", "--WM-BACK-OPACITY=100"}, {"--WM-TEXT-ANTIALIASING"}},
      {{"--FR-SOLID-RIGHT=15", "--WM-TEXT-BOUNDARY=FRAME"}, {"--FR-SOLID-RIGHT=15"}},
  };
  for (const DrawCase& c : drawn) {
    SCOPED_TRACE(Shown(c.options));
    const Picture reference = c.reference.empty() ? stamped : Convert(photo, with(c.reference));
    EXPECT_NE(Convert(photo, with(c.options)).rgba, reference.rgba);
  }
}

// White text pixels of a stamp on a grey photo: how many, how far they lean
// (the x they move right per row up), and their mean row.
struct Ink {
  int count = 0;
  double lean = 0;
  double meanRow = 0;
};

// Only the pixels of picture that are white and, when without is given, are
// not white there.
Ink InkOf(const Picture& picture, const Picture* without = nullptr) {
  double sumX = 0, sumY = 0, sumXY = 0, sumYY = 0;
  Ink ink;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.at(x, y) != kWhite || (without && without->at(x, y) == kWhite)) continue;
      ++ink.count;
      sumX += x;
      sumY += y;
      sumXY += double{1} * x * y;
      sumYY += double{1} * y * y;
    }
  }
  if (ink.count == 0) return ink;
  const double n = ink.count;
  ink.meanRow = sumY / n;
  const double spread = sumYY / n - ink.meanRow * ink.meanRow;
  if (spread > 0) ink.lean = -(sumXY / n - sumX / n * ink.meanRow) / spread;
  return ink;
}

TEST_F(ConsoleConversion, TextWatermarkStylesAndEffectsDrawWhatTheyName) {
  // Stems alone, all of one height: any lean is the style's, and a large
  // size gives the strokes width.
  const std::string photo = WriteJpeg("photo.jpg", Quadrants(160, 80, kGrey, kGrey, kGrey, kGrey));
  const auto drawn = [&](std::string option) {
    return Convert(photo, {"--WM-TEXT=I I I I", "--WM-FONT-SIZE=24", option});
  };
  const Picture regular = drawn("--WM-FONT-STYLE=REGULAR");
  const Ink upright = InkOf(regular);
  ASSERT_GT(upright.count, 100);

  struct StyleCase {
    const char* style;
    bool bold;
    bool italic;
  };
  const StyleCase styles[] = {
      {"BOLD", true, false},
      {"ITALIC", false, true},
      {"BOLDITALIC", true, true},
  };
  for (const StyleCase& c : styles) {
    SCOPED_TRACE(c.style);
    const Ink ink = InkOf(drawn(std::string("--WM-FONT-STYLE=") + c.style));
    // Bold strokes are a good deal wider; italic ones only lean.
    EXPECT_EQ(ink.count > upright.count * 1.2, c.bold) << ink.count << " vs " << upright.count;
    EXPECT_EQ(ink.lean > upright.lean + 0.1, c.italic) << ink.lean << " vs " << upright.lean;
  }

  // What each effect adds to the regular text: the underline below the
  // strike-out bar, both across the line.
  const Picture underlined = drawn("--WM-FONT-EFFECT=UNDERLINE");
  const Picture struck = drawn("--WM-FONT-EFFECT=STRIKETHROUGHT");
  const Ink underline = InkOf(underlined, &regular);
  const Ink strikeOut = InkOf(struck, &regular);
  ASSERT_GT(underline.count, 40);
  ASSERT_GT(strikeOut.count, 40);
  EXPECT_GT(underline.meanRow, strikeOut.meanRow + 3);
  EXPECT_GT(underline.meanRow, upright.meanRow);
}

}  // namespace
