#include "engine/adjust.h"

#include <algorithm>
#include <string_view>

#include <FreeImage.h>

#include "engine/formats.h"
#include "engine/parallel.h"

namespace kelvaro::engine {

namespace {

unsigned depthOf(const Bitmap& image) { return FreeImage_GetBPP(image.get()); }

// Replaces image by what convert made of it; no image when it failed.
template <typename Convert>
Bitmap replaced(Bitmap image, Convert convert) {
  return Bitmap(convert(image.get()));
}

// FreeImage numbers its algorithms differently; a code outside the list
// gives Floyd-Steinberg.
FREE_IMAGE_DITHER ditherAlgorithm(DitherAlgorithm algorithm) {
  switch (algorithm) {
    case DitherAlgorithm::FloydSteinberg: return FID_FS;
    case DitherAlgorithm::Bayer4: return FID_BAYER4x4;
    case DitherAlgorithm::Bayer8: return FID_BAYER8x8;
    case DitherAlgorithm::Bayer16: return FID_BAYER16x16;
    case DitherAlgorithm::Cluster6: return FID_CLUSTER6x6;
    case DitherAlgorithm::Cluster8: return FID_CLUSTER8x8;
    case DitherAlgorithm::Cluster16: return FID_CLUSTER16x16;
    default: return FID_FS;
  }
}

// The ordered dithers' matrices are 4, 6, 8 or 16 rows high: bands starting
// at multiples of 48 rows meet each where the whole picture would. Error
// diffusion carries each row into the next, so it is done whole. (The
// greyscale and threshold steps are so light that splitting and joining
// them costs what the second core saves.)
constexpr unsigned kDitherRows = 48;

bool isOrdered(FREE_IMAGE_DITHER algorithm) { return algorithm != FID_FS; }

bool isOneOf(std::string_view format, std::initializer_list<std::string_view> formats) {
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

Bitmap toDepth8(Bitmap image, std::string_view format) {
  if (isOneOf(format, {"j2k", "jp2", "jpg", "jxr"})) {
    return replaced(std::move(image), FreeImage_ConvertTo8Bits);
  }
  if (depthOf(image) != 24) image = To24Bits(std::move(image));
  if (!image) return image;
  return replaced(std::move(image), [](FIBITMAP* dib) {
    return FreeImage_ColorQuantizeEx(dib, FIQ_WUQUANT, 256, 0, nullptr);
  });
}

Bitmap toDepth16(Bitmap image, std::string_view format) {
  if (depthOf(image) > 32) image = To24Bits(std::move(image));
  if (!image) return image;
  return replaced(std::move(image), isOneOf(format, {"ico", "tga"})
                                        ? FreeImage_ConvertTo16Bits555
                                        : FreeImage_ConvertTo16Bits565);
}

struct DepthConversion {
  int depth;
  Bitmap (*convert)(Bitmap image, std::string_view format);
};

const DepthConversion kDepthConversions[] = {
    {1, [](Bitmap image, std::string_view) {
       return replaced(std::move(image), [](FIBITMAP* dib) { return FreeImage_Dither(dib, FID_FS); });
     }},
    {4, [](Bitmap image, std::string_view) {
       return replaced(std::move(image), FreeImage_ConvertTo4Bits);
     }},
    {8, toDepth8},
    {16, toDepth16},
    {24, [](Bitmap image, std::string_view) { return To24Bits(std::move(image)); }},
    {32, [](Bitmap image, std::string_view) {
       return replaced(std::move(image), FreeImage_ConvertTo32Bits);
     }},
    {48, [](Bitmap image, std::string_view) {
       return replaced(std::move(image), FreeImage_ConvertToRGB16);
     }},
    {96, [](Bitmap image, std::string_view) {
       return replaced(std::move(image), FreeImage_ConvertToRGBF);
     }},
};

}  // namespace

Bitmap CorrectColors(Bitmap image, const ColorCorrectionSettings& s) {
  if (!image || s.doImageColorCorrection == 0) return image;
  if (depthOf(image) < 8 || depthOf(image) > 32) image = To24Bits(std::move(image));
  if (!image) return image;
  // Works in place, pixel by pixel, so bands of the picture can be done at
  // once; a depth it cannot handle leaves the pixels as they were.
  ForEachBand(image.get(), [&s](FIBITMAP* band) {
    return FreeImage_AdjustColors(band, s.imageBrightness, s.imageContrast, s.imageGamma,
                                  s.imageInvert != 0) != FALSE;
  });
  return image;
}

Bitmap Greyscale(Bitmap image, const GreyscaleSettings& s) {
  if (!image || s.doImageGreyscale == 0) return image;
  if (depthOf(image) > 32) image = To24Bits(std::move(image));
  if (!image) return image;
  return replaced(std::move(image), FreeImage_ConvertToGreyscale);
}

Bitmap Threshold(Bitmap image, const ThresholdSettings& s) {
  if (!image || s.doImageThreshold == 0) return image;
  if (depthOf(image) < 4 || depthOf(image) > 32) image = To24Bits(std::move(image));
  if (!image) return image;
  // A level outside the byte range would otherwise wrap around (300 -> 44).
  const auto level = static_cast<BYTE>(std::clamp(s.imageThreshold, 0, 255));
  return replaced(std::move(image), [level](FIBITMAP* dib) { return FreeImage_Threshold(dib, level); });
}

Bitmap Dither(Bitmap image, const DitherSettings& s) {
  if (!image || s.doImageDither == 0) return image;
  if (depthOf(image) < 4 || depthOf(image) > 32) image = To24Bits(std::move(image));
  if (!image) return image;
  const FREE_IMAGE_DITHER algorithm = ditherAlgorithm(s.imageDitherAlgorithm);
  const auto dither = [algorithm](FIBITMAP* picture) { return Bitmap(FreeImage_Dither(picture, algorithm)); };
  if (!isOrdered(algorithm)) return dither(image.get());
  return MapBands(image.get(), dither, kDitherRows);
}

int ChooseOutputDepth(Job& job) {
  if (job.autoBpp == 1) job.outputBpp = AutoDepth(job.outputFormat, job.sourceBpp);
  return job.outputBpp;
}

Bitmap OutputDepth(Bitmap image, int depth, std::string_view format) {
  if (!image) return image;
  if (static_cast<int>(depthOf(image)) == depth) return image;
  for (const DepthConversion& row : kDepthConversions) {
    if (row.depth == depth) return row.convert(std::move(image), format);
  }
  // No conversion reaches this depth: failing the file beats writing pixels
  // that do not have the depth the name and the writer expect.
  return nullptr;
}

}  // namespace kelvaro::engine
