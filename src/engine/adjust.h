#pragma once
// The colour and depth steps of the pipeline. Each takes the working image
// and returns its replacement; a step that is switched off hands the image
// back unchanged, and a FreeImage call that fails yields no image, which the
// pipeline treats as a failed file.
#include "engine/bitmap.h"
#include "engine/run_records.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// Brightness, contrast, gamma and invert (Adjustment group), in place when
// the depth allows it.
Bitmap CorrectColors(Bitmap image, const Settings& settings);

// To 8-bit greyscale.
Bitmap Greyscale(Bitmap image, const Settings& settings);

// To 1 bit at Adjustment.imageThreshold (clamped to 0..255).
Bitmap Threshold(Bitmap image, const Settings& settings);

// To 1 bit with the algorithm of Adjustment.imageDitherAlgorithm.
Bitmap Dither(Bitmap image, const Settings& settings);

// The depth this file is written at: Job.outputBpp, chosen first by
// AutoDepth from Job.sourceBpp when Job.autoBpp is 1 (and stored there).
int ChooseOutputDepth(Job& job);

// Brings the image to the depth ChooseOutputDepth gives. A target depth that
// no conversion exists for yields no image.
Bitmap OutputDepth(Bitmap image, Job& job);

}  // namespace kelvaro::engine
