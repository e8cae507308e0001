#pragma once
// The colour and depth steps of the pipeline. Each takes the working image
// and its own part of the settings and returns its replacement; a step that
// is switched off hands the image back unchanged, and a FreeImage call that
// fails yields no image, which the pipeline treats as a failed file.
#include <string_view>

#include "engine/bitmap.h"
#include "engine/run_records.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// Brightness, contrast, gamma and invert, in place when the depth allows it.
Bitmap CorrectColors(Bitmap image, const ColorCorrectionSettings& s);

// To 8-bit greyscale.
Bitmap Greyscale(Bitmap image, const GreyscaleSettings& s);

// To 1 bit at imageThreshold (clamped to 0..255).
Bitmap Threshold(Bitmap image, const ThresholdSettings& s);

// To 1 bit with imageDitherAlgorithm; a code outside the list dithers as
// Floyd-Steinberg.
Bitmap Dither(Bitmap image, const DitherSettings& s);

// The depth this file is written at: Job.outputBpp, chosen first by
// AutoDepth from Job.sourceBpp when Job.autoBpp is 1 (and stored there).
int ChooseOutputDepth(Job& job);

// Brings the image to depth bits (as ChooseOutputDepth gives it) for the
// output format. A depth that no conversion exists for yields no image.
Bitmap OutputDepth(Bitmap image, int depth, std::string_view format);

}  // namespace kelvaro::engine
