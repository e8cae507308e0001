#pragma once
// The one way the image steps spread their work over the machine's cores.
// Every split here gives the very pixels of the whole operation done in one
// call on one thread; a machine with one core runs that one call.
#include <cstddef>
#include <functional>

#include "engine/bitmap.h"

namespace kelvaro::engine {

// The cores the steps may use: the number the system reports, at least one.
unsigned CoreCount();

// Runs task(0) .. task(count - 1), each once, on at most `threads` threads
// (the calling thread among them). Returns when every task has finished.
void RunTasks(size_t count, const std::function<void(size_t)>& task, unsigned threads = CoreCount());

// Runs a point operation (one whose result at a pixel depends on that pixel
// alone, such as FreeImage_AdjustColors) on views of horizontal bands of the
// image, one band per thread, in place. The operation's result for a band
// is false when it failed; the whole then fails, and bands already done stay
// done, as a failed call on the whole may leave them.
bool ForEachBand(FIBITMAP* image, const std::function<bool(FIBITMAP* band)>& operation,
                 unsigned threads = CoreCount());

// Runs an operation that makes a new picture of the same size from a
// picture pixel by pixel or by a repeating pattern (an ordered
// FreeImage_Dither) on views of horizontal bands of the image at once, and
// joins what it made of the bands into one new picture. Every band starts at
// a scanline (counted from the bottom, as FreeImage counts them) that is a
// multiple of `alignment`, so an operation whose pattern repeats every
// `alignment` rows meets it where it would on the whole picture. When the
// operation fails on a band, or makes bands that do not join (of another
// depth, width, height or palette), the one call on the whole is made.
Bitmap MapBands(FIBITMAP* image, const std::function<Bitmap(FIBITMAP* band)>& operation,
                unsigned alignment = 1, unsigned threads = CoreCount());

// Runs an operation that makes a new 8-bit picture from one colour channel
// (such as a rotation, which FreeImage does channel by channel anyway) on
// the red, green and blue channels of a 24-bit picture at once, and puts
// the three results together into a new 24-bit picture. The picture is let
// go as soon as its channels are out. No picture when the picture is not
// 24-bit, or when a channel or the operation fails.
Bitmap ForEachChannel(Bitmap image, const std::function<Bitmap(FIBITMAP* channel)>& operation,
                      unsigned threads = CoreCount());

}  // namespace kelvaro::engine
