#pragma once
// The window's side of adding paths to its list. Each batch goes to the
// background intake, and the window's timer takes what it found into the
// list a share at a time, so the window stays responsive whatever a batch
// names (a whole disk, a share that does not answer, a list of a million
// lines); the status bar shows the progress meanwhile, and at the end one
// summary of every batch since the list was last idle.
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>

#include <QtCore/QObject>
#include <QtCore/QString>

#include "desktop/background_intake.h"
#include "desktop/input_list.h"
#include "text/string_table.h"

class QTimer;

namespace kelvaro::gui {

class ListIntake : public QObject {
  Q_OBJECT

 public:
  // What the list has taken since it was last idle.
  struct Tally {
    desktop::AddOutcome outcome;
    desktop::BatchSource source = desktop::BatchSource::Chosen;  // of the first batch
    bool stopped = false;
  };
  // One batch, as it ended.
  struct Batch {
    desktop::BatchSource source = desktop::BatchSource::Chosen;
    QString fieldText;  // the path field's text a typed batch came from
    desktop::AddOutcome outcome;
  };

  ListIntake(desktop::InputList& list, text::StringTable& strings, QObject* parent = nullptr);

  // Queues a batch; false when too many paths wait already (nothing queued).
  bool submit(desktop::BatchSource source, desktop::IntakeBatch batch, QString fieldText = {});
  bool busy() const { return busy_; }
  // The user's stop: what waits is dropped, what was found stays, and the
  // summary says so.
  void stop();
  // New: everything dropped without a word.
  void discard();

  // The status bar's text for the tally: "3 added, 1 skipped: not found".
  QString summary(const Tally& tally) const;

  // Rows were added at the list's end, from row first on.
  std::function<void(size_t first)> rowsAdded;
  std::function<void(const QString& progress)> progressed;
  std::function<void(const Batch& batch)> batchEnded;
  // The intake is idle again after a stop or the end of its batches.
  std::function<void(const Tally& tally)> finished;

 Q_SIGNALS:
  // Idle again, however: finished, stopped or discarded.
  void idle();

 private:
  void tick();
  void finish(bool stopped);

  desktop::InputList& list_;
  text::StringTable& strings_;
  desktop::BackgroundIntake intake_;
  QTimer* timer_ = nullptr;
  bool busy_ = false;
  std::deque<Batch> batches_;  // submitted, not ended, in order
  Tally tally_;
  std::chrono::steady_clock::time_point endedAt_{};
};

}  // namespace kelvaro::gui
