/*
 * Spreads work over threads in four ways, all built on RunTasks, which hands task indices out from
 * one atomic counter to helper threads and the calling thread and rethrows the first exception
 * once every thread has joined. ForEachBand runs an in-place operation on row views of one
 * picture. MapBands cuts bands that start on multiples of an alignment, lets the operation make a
 * new picture of each, and copies their scanlines into one picture, falling back to one call on
 * the whole when a view or the join fails. ForEachChannel splits a 24-bit picture into three 8-bit
 * channels, maps each, and puts them back together. No state is kept between calls.
 */
#include "engine/parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include <FreeImage.h>

namespace kelvaro::engine {

// std::thread::hardware_concurrency returns 0 when the count cannot be told, so the result is
// raised to 1.
unsigned CoreCount() { return std::max(1U, std::thread::hardware_concurrency()); }

void RunTasks(size_t count, const std::function<void(size_t)>& task, unsigned threads) {
  // Never more workers than tasks, and 0 threads counts as 1: 3 tasks with 8 threads give 3
  // workers, two helpers plus the caller.
  const size_t workers = std::min<size_t>(std::max(1U, threads), count);
  // With one worker, or no tasks, everything runs inline on the calling thread and an exception
  // leaves the loop directly.
  if (workers <= 1) {
    for (size_t i = 0; i < count; ++i) task(i);
    return;
  }
  // Each thread takes the next task not yet taken, so uneven tasks (three
  // colour channels on two cores) keep both cores busy.
  std::atomic<size_t> next{0};
  // Written only by the thread that first sets failed, and read only after every helper has
  // joined, so no lock guards it.
  std::exception_ptr failure;
  std::atomic_flag failed;
  const auto work = [&] {
    try {
      // next++ is an atomic fetch-and-add, so each index goes to exactly one thread; a thread
      // stops once the index it takes is past count.
      for (size_t i = next++; i < count; i = next++) task(i);
    } catch (...) {
      // Only the first exception is kept; later ones are dropped.
      if (!failed.test_and_set()) failure = std::current_exception();
      // Other threads then take no new task; tasks already running still finish.
      next = count;
    }
  };
  std::vector<std::jthread> helpers;
  helpers.reserve(workers - 1);
  try {
    // If a helper cannot be started, those already started and the caller share every task, since
    // work() below takes whatever is left.
    for (size_t i = 1; i < workers; ++i) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // No more threads to be had: the ones running and this one share it.
  }
  work();
  // Destroying the jthreads joins them, so failure is read only after every writer has stopped.
  helpers.clear();  // joins
  if (failure) std::rethrow_exception(failure);
}

bool ForEachBand(FIBITMAP* image, const std::function<bool(FIBITMAP* band)>& operation,
                 unsigned threads) {
  if (!image) return false;
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);
  // Between 1 and the height: a picture of 0 rows gives one band, and 3 rows with 8 threads give 3
  // bands of one row.
  const unsigned bands = std::clamp(threads, 1U, std::max(1U, height));
  if (bands == 1) return operation(image);
  std::vector<Bitmap> views(bands);
  for (unsigned i = 0; i < bands; ++i) {
    // The 64-bit product keeps height * i from overflowing; height 10 in 4 bands gives edges 0, 2,
    // 5, 7, 10.
    const unsigned top = static_cast<unsigned>(uint64_t{height} * i / bands);
    const unsigned bottom = static_cast<unsigned>(uint64_t{height} * (i + 1) / bands);
    views[i].reset(FreeImage_CreateView(image, 0, top, width, bottom));
    // No band has been touched yet, so running the operation once on the whole does no row twice.
    if (!views[i]) return operation(image);
  }
  // Atomic because several bands may fail at once; one failed band makes the result false while
  // the others still run.
  std::atomic<bool> ok{true};
  RunTasks(bands, [&](size_t i) {
    if (!operation(views[i].get())) ok = false;
  }, threads);
  return ok;
}

namespace {

// Scanlines [first, last) of a picture, counted from the bottom.
struct Band {
  // first is the band's lowest scanline, last one past its highest.
  unsigned first = 0;
  unsigned last = 0;
};

// A band result joins only when it matches the model in type, depth, width, palette size and
// palette bytes and has exactly rows scanlines; a transparent picture is refused because the
// joined picture carries no transparency.
bool joinable(FIBITMAP* band, FIBITMAP* model, unsigned rows) {
  if (!band || FreeImage_GetImageType(band) != FreeImage_GetImageType(model) ||
      FreeImage_GetBPP(band) != FreeImage_GetBPP(model) ||
      FreeImage_GetWidth(band) != FreeImage_GetWidth(model) || FreeImage_GetHeight(band) != rows ||
      FreeImage_GetColorsUsed(band) != FreeImage_GetColorsUsed(model) ||
      FreeImage_IsTransparent(band) || FreeImage_IsTransparent(model)) {
    return false;
  }
  const unsigned colours = FreeImage_GetColorsUsed(model);
  return colours == 0 ||
         std::memcmp(FreeImage_GetPalette(band), FreeImage_GetPalette(model), colours * sizeof(RGBQUAD)) == 0;
}

// One picture of the bands' scanlines, with the first band's palette.
Bitmap joinBands(const std::vector<Bitmap>& made, const std::vector<Band>& bands, unsigned height) {
  // A null first result is caught by the first check in joinable before model is used for
  // anything.
  FIBITMAP* const model = made[0].get();
  for (size_t i = 0; i < bands.size(); ++i) {
    if (!joinable(made[i].get(), model, bands[i].last - bands[i].first)) return nullptr;
  }
  // Built with the model's type, depth and colour masks, so every band's scanlines have the same
  // layout as the joined picture's.
  Bitmap joined(FreeImage_AllocateT(FreeImage_GetImageType(model), static_cast<int>(FreeImage_GetWidth(model)),
                                    static_cast<int>(height), static_cast<int>(FreeImage_GetBPP(model)),
                                    FreeImage_GetRedMask(model), FreeImage_GetGreenMask(model),
                                    FreeImage_GetBlueMask(model)));
  if (!joined) return nullptr;
  if (const unsigned colours = FreeImage_GetColorsUsed(model)) {
    std::memcpy(FreeImage_GetPalette(joined.get()), FreeImage_GetPalette(model), colours * sizeof(RGBQUAD));
  }
  // Every band passed joinable, so one scanline length fits them all.
  const unsigned lineBytes = FreeImage_GetLine(joined.get());
  for (size_t i = 0; i < bands.size(); ++i) {
    // Band scanline 0 is the picture's scanline first, both counted from the bottom, so band row r
    // lands at picture row first + r.
    for (unsigned row = bands[i].first; row < bands[i].last; ++row) {
      std::memcpy(FreeImage_GetScanLine(joined.get(), static_cast<int>(row)),
                  FreeImage_GetScanLine(made[i].get(), static_cast<int>(row - bands[i].first)), lineBytes);
    }
  }
  return joined;
}

}  // namespace

Bitmap MapBands(FIBITMAP* image, const std::function<Bitmap(FIBITMAP* band)>& operation, unsigned alignment,
                unsigned threads) {
  if (!image) return nullptr;
  const unsigned width = FreeImage_GetWidth(image);
  const unsigned height = FreeImage_GetHeight(image);
  alignment = std::max(1U, alignment);
  // Groups of alignment rows, rounded up: height 10 with alignment 4 gives 3 groups.
  const unsigned units = height / alignment + (height % alignment != 0 ? 1 : 0);
  // At most one band per group, so every band gets at least one group.
  const unsigned count = std::min(std::max(1U, threads), units);
  if (count <= 1) return operation(image);
  std::vector<Band> bands(count);
  std::vector<Bitmap> views(count);
  for (unsigned i = 0; i < count; ++i) {
    // With 3 groups in 2 bands and alignment 4: band 0 covers scanlines 0 to 4, band 1 covers 4 to
    // min(12, 10) = 10; every start is a multiple of 4, and only the last band is cut to the
    // height.
    bands[i].first = units * i / count * alignment;
    bands[i].last = std::min(units * (i + 1) / count * alignment, height);
    // A view is placed from the top: its bottom scanline is the picture's
    // scanline height - bottom.
    views[i].reset(FreeImage_CreateView(image, 0, height - bands[i].last, width, height - bands[i].first));
    // No operation has run yet, so the one call on the whole is made instead.
    if (!views[i]) return operation(image);
  }
  std::vector<Bitmap> made(count);
  // Each task writes only its own slot of made, so the slots need no lock.
  RunTasks(count, [&](size_t i) { made[i] = operation(views[i].get()); }, threads);
  // The views are let go once every band is made; only their results are needed for the join.
  views.clear();
  Bitmap joined = joinBands(made, bands, height);
  // Results that do not join are dropped and the whole picture is mapped in one call.
  return joined ? std::move(joined) : operation(image);
}

Bitmap ForEachChannel(Bitmap image, const std::function<Bitmap(FIBITMAP* channel)>& operation,
                      unsigned threads) {
  // Only a standard 24-bit bitmap is split; any other type or depth gives no picture.
  if (!image || FreeImage_GetImageType(image.get()) != FIT_BITMAP || FreeImage_GetBPP(image.get()) != 24) {
    return nullptr;
  }
  constexpr std::array kChannels = {FICC_RED, FICC_GREEN, FICC_BLUE};
  std::array<Bitmap, kChannels.size()> channels;
  for (size_t i = 0; i < kChannels.size(); ++i) {
    // FreeImage_GetChannel makes a new 8-bit picture, so each channel outlives the source picture.
    channels[i].reset(FreeImage_GetChannel(image.get(), kChannels[i]));
    if (!channels[i]) return nullptr;
  }
  // The channels hold their own pixels, so the source can be freed before the operation runs,
  // lowering peak memory.
  image.reset();
  // Each task replaces its own channel with what the operation made of it; the old channel is
  // freed on assignment.
  RunTasks(kChannels.size(), [&](size_t i) { channels[i] = operation(channels[i].get()); },
           threads);
  if (std::any_of(channels.begin(), channels.end(), [](const Bitmap& c) { return !c; })) return nullptr;
  // The size comes from the red result, since an operation such as a rotation may change it; the
  // other channels must match it for SetChannel to take them.
  const unsigned width = FreeImage_GetWidth(channels[0].get());
  const unsigned height = FreeImage_GetHeight(channels[0].get());
  Bitmap joined(FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24));
  if (!joined) return nullptr;
  for (size_t i = 0; i < kChannels.size(); ++i) {
    // SetChannel refuses a channel of another size.
    if (!FreeImage_SetChannel(joined.get(), channels[i].get(), kChannels[i])) return nullptr;
    // Each channel is freed as soon as it has been copied into the joined picture.
    channels[i].reset();
  }
  return joined;
}

}  // namespace kelvaro::engine
