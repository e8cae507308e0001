#pragma once
// The one way the image steps spread their work over the machine's cores.
// Every split here gives the very pixels of the whole operation done in one
// call on one thread; a machine with one core runs that one call.
#include <cstddef>
#include <functional>

struct FIBITMAP;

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

}  // namespace kelvaro::engine
