#include "gui/list_intake.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include "text/placeholders.h"

namespace kelvaro::gui {

namespace {

// The timer's interval while the intake works, and the share of it one
// turn may take items for: the window answers between turns.
constexpr int kTickMs = 40;
constexpr qint64 kTurnMs = 20;
constexpr size_t kItemsPerTake = 1024;

}  // namespace

ListIntake::ListIntake(desktop::InputList& list, text::StringTable& strings, QObject* parent)
    : QObject(parent), list_(list), strings_(strings), timer_(new QTimer(this)) {
  timer_->setInterval(kTickMs);
  connect(timer_, &QTimer::timeout, this, [this] { tick(); });
}

bool ListIntake::submit(desktop::BatchSource source, desktop::IntakeBatch batch,
                        QString fieldText) {
  if (!busy_) {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - endedAt_);
    if (!desktop::ToldTogether(tally_.source, source, since)) {
      tally_ = Tally{};
      tally_.source = source;
    }
    tally_.stopped = false;
  }
  if (!intake_.submit(std::move(batch))) return false;
  batches_.push_back(Batch{source, std::move(fieldText), {}});
  if (!busy_) {
    busy_ = true;
    timer_->start();
  }
  return true;
}

void ListIntake::tick() {
  QElapsedTimer turn;
  turn.start();
  const size_t before = list_.files().size();
  std::vector<desktop::IntakeItem> run;
  while (turn.elapsed() < kTurnMs) {
    std::vector<desktop::IntakeItem> items = intake_.take(kItemsPerTake);
    if (items.empty()) break;
    // Each batch's items are counted apart, up to its end.
    run.clear();
    for (desktop::IntakeItem& item : items) {
      if (item.kind != desktop::IntakeItem::Kind::BatchEnd) {
        run.push_back(std::move(item));
        continue;
      }
      if (batches_.empty()) continue;
      Batch& batch = batches_.front();
      list_.merge(run, batch.outcome);
      run.clear();
      tally_.outcome += batch.outcome;
      const Batch ended = std::move(batch);
      batches_.pop_front();
      if (batchEnded) batchEnded(ended);
    }
    if (!batches_.empty()) list_.merge(run, batches_.front().outcome);
    if (list_.full()) break;
  }
  if (list_.files().size() > before && rowsAdded) rowsAdded(before);
  if (list_.full() && !intake_.idle()) {
    // Nothing more can be added: what waits is counted, not walked.
    const size_t dropped = intake_.stop();
    if (!batches_.empty()) {
      batches_.front().outcome.count(desktop::SkipReason::ListFull, dropped);
    }
  }
  if (intake_.idle()) {
    // A batch cut short by a full list still has its count to tell.
    for (Batch& batch : batches_) tally_.outcome += batch.outcome;
    finish(false);
    return;
  }
  if (progressed) {
    const desktop::IntakeProgress p = intake_.progress();
    progressed(QString::fromStdString(desktop::IntakeProgressText(
        strings_, p.photos, p.folders, p.listLines, p.listLinesRead)));
  }
}

void ListIntake::finish(bool stopped) {
  timer_->stop();
  busy_ = false;
  batches_.clear();
  tally_.stopped = stopped;
  endedAt_ = std::chrono::steady_clock::now();
  if (finished) finished(tally_);
  Q_EMIT idle();
}

void ListIntake::stop() {
  if (!busy_) return;
  intake_.stop();
  // What was found up to here is in the list; the batch in progress still
  // has its count to tell.
  for (Batch& batch : batches_) tally_.outcome += batch.outcome;
  finish(true);
}

void ListIntake::discard() {
  intake_.stop();
  timer_->stop();
  batches_.clear();
  tally_ = Tally{};
  endedAt_ = {};
  if (!busy_) return;
  busy_ = false;
  Q_EMIT idle();
}

QString ListIntake::summary(const Tally& tally) const {
  if (tally.stopped) {
    return QString::fromStdString(text::FillPlaceholders(
        strings_.LocalizedString("General", "Adding stopped"),
        desktop::AddStatusText(strings_, tally.outcome)));
  }
  return QString::fromStdString(tally.source == desktop::BatchSource::Imported
                                    ? desktop::ImportStatusText(strings_, tally.outcome)
                                    : desktop::AddStatusText(strings_, tally.outcome));
}

}  // namespace kelvaro::gui
