/*
 * Runs queued path batches on a detached thread through a Channel that the window and the thread
 * share by shared_ptr. submit appends a batch under the lock and starts a thread only when none is
 * running. walkBatches pops batches front first, feeds each to PathIntake, and blocks in deliver
 * while the ready queue is full; take drains that queue and wakes the walker. stop marks the
 * Channel stopped, clears both queues and lets go of it, so the next submit makes a fresh Channel
 * and thread while the old thread ends on its own reference.
 */
#include "desktop/background_intake.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace kelvaro::desktop {

// What the thread and the window share; the thread holds it until it ends.
struct BackgroundIntake::Channel {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<IntakeBatch> batches;
  // These count only batches not yet popped: submit adds, and walkBatches subtracts with the same
  // helpers.
  size_t waitingPaths = 0;
  size_t waitingBytes = 0;
  std::deque<IntakeItem> ready;
  bool walking = false;   // a batch is being walked
  bool running = false;   // the thread has not ended
  // Atomic because PathIntake reads it by reference outside the lock.
  std::atomic<bool> stop{false};
  IntakeCounters counters;
};

namespace {

size_t bytesOf(const IntakeBatch& batch) {
  size_t bytes = batch.listFile.size();
  // Each path counts its length plus one, so paths "a" and "bc" with no list file give 2 + 3 = 5
  // bytes.
  for (const std::string& path : batch.paths) bytes += path.size() + 1;
  return bytes;
}

// A list file counts as one path, however many lines it holds.
size_t pathsOf(const IntakeBatch& batch) { return batch.paths.size() + (batch.listFile.empty() ? 0 : 1); }

}  // namespace

BackgroundIntake::BackgroundIntake() = default;

BackgroundIntake::~BackgroundIntake() {
  // Copied before stop() resets channel_, so the Channel stays alive for the wait below.
  const std::shared_ptr<Channel> channel = channel_;
  stop();
  if (!channel) return;
  std::unique_lock lock(channel->lock);
  // Waits at most one second for running to clear; after that the destructor returns and the
  // thread keeps its own reference.
  channel->changed.wait_for(lock, std::chrono::seconds(1), [&] { return !channel->running; });
}

bool BackgroundIntake::submit(IntakeBatch batch) {
  // Each time the intake was idle, the counters begin again.
  if (idle()) channel_.reset();
  if (!channel_) channel_ = std::make_shared<Channel>();
  Channel& c = *channel_;
  const size_t paths = pathsOf(batch);
  const size_t bytes = bytesOf(batch);
  std::unique_lock lock(c.lock);
  // The bounds apply only while a batch already waits, so a lone batch over both bounds is still
  // taken.
  if (!c.batches.empty() &&
      (c.waitingPaths + paths > kMaxWaitingPaths || c.waitingBytes + bytes > kMaxWaitingPathBytes)) {
    return false;
  }
  c.batches.push_back(std::move(batch));
  c.waitingPaths += paths;
  c.waitingBytes += bytes;
  // A running thread finds the new batch on its next pass through the loop, so no second thread
  // starts.
  if (c.running) {
    c.changed.notify_all();
    return true;
  }
  // Set under the lock before unlocking, so a submit that comes in meanwhile sees it and starts no
  // thread of its own.
  c.running = true;
  lock.unlock();
  // The thread holds its own shared_ptr, so the Channel outlives stop() and the destructor.
  const std::shared_ptr<Channel> shared = channel_;
  try {
    std::thread([shared] { walkBatches(*shared); }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the batch is dropped, and told as not taken.
    const std::lock_guard again(c.lock);
    c.running = false;
    c.batches.pop_back();
    c.waitingPaths -= paths;
    c.waitingBytes -= bytes;
    return false;
  }
  return true;
}

void BackgroundIntake::walkBatches(Channel& c) {
  // PathIntake's sink: it blocks until ready is below kMaxReadyItems or stop is set, and returns
  // false on stop so the walk can end; a group is pushed whole and may carry ready past the bound.
  const auto deliver = [&c](std::vector<IntakeItem>& items) {
    std::unique_lock lock(c.lock);
    c.changed.wait(lock, [&] { return c.stop || c.ready.size() < kMaxReadyItems; });
    if (c.stop) return false;
    for (IntakeItem& item : items) c.ready.push_back(std::move(item));
    c.changed.notify_all();
    return true;
  };
  for (;;) {
    std::unique_lock lock(c.lock);
    // The thread's only exit: running is cleared under the lock and notified, which the destructor
    // waits for.
    if (c.stop || c.batches.empty()) {
      c.running = false;
      c.changed.notify_all();
      return;
    }
    IntakeBatch batch = std::move(c.batches.front());
    c.batches.pop_front();
    c.waitingPaths -= pathsOf(batch);
    c.waitingBytes -= bytesOf(batch);
    // Keeps idle() false between popping the batch and its last item reaching ready.
    c.walking = true;
    lock.unlock();
    try {
      PathIntake intake(std::move(batch.accepted), c.stop, c.counters, deliver);
      if (!batch.listFile.empty()) {
        // The list file is read before the batch's own paths.
        intake.takeListFile(batch.listFile, batch.recursive, kMaxListedFiles);
      }
      for (const std::string& path : batch.paths) {
        // Checked before each path, so a stop ends the batch at the next path.
        if (intake.stopped()) break;
        intake.takePath(path, batch.relativeTo, batch.recursive);
      }
      intake.endBatch();
    } catch (const std::exception&) {
      // Memory ran out: what was found stays found, and the batch ends here.
      std::vector<IntakeItem> end(1);
      end[0].kind = IntakeItem::Kind::BatchEnd;
      deliver(end);
    }
    lock.lock();
    c.walking = false;
    c.changed.notify_all();
  }
}

std::vector<IntakeItem> BackgroundIntake::take(size_t max) {
  std::vector<IntakeItem> items;
  if (!channel_) return items;
  Channel& c = *channel_;
  const std::lock_guard lock(c.lock);
  while (!c.ready.empty() && items.size() < max) {
    items.push_back(std::move(c.ready.front()));
    c.ready.pop_front();
  }
  // Wakes a walker blocked in deliver now that ready has room.
  c.changed.notify_all();
  return items;
}

bool BackgroundIntake::idle() const {
  if (!channel_) return true;
  Channel& c = *channel_;
  const std::lock_guard lock(c.lock);
  return !c.walking && c.batches.empty() && c.ready.empty();
}

size_t BackgroundIntake::stop() {
  if (!channel_) return 0;
  Channel& c = *channel_;
  size_t dropped = 0;
  {
    const std::lock_guard lock(c.lock);
    c.stop = true;
    for (const IntakeBatch& batch : c.batches) dropped += pathsOf(batch);
    c.batches.clear();
    c.ready.clear();
    c.changed.notify_all();
  }
  // After this, take, idle and progress see no Channel, while the thread still holds it until it
  // ends.
  channel_.reset();
  return dropped;
}

IntakeProgress BackgroundIntake::progress() const {
  if (!channel_) return {};
  // Each counter is an atomic load taken without the lock, so the four values may come from
  // slightly different moments.
  const IntakeCounters& counters = channel_->counters;
  return {counters.photos.load(), counters.folders.load(), counters.listLines.load(),
          counters.listLinesRead.load()};
}

}  // namespace kelvaro::desktop
