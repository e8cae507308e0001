/*
 * Keeps the main window's input list and reports what each addition did. InputList holds files_
 * and identities_ in step, row by row, and listed_ as a set of the same identities that refuses a
 * second copy of a file; merge, remove and clear change all three together. AddOutcome gathers the
 * counts of intake items, and the status and progress lines are filled from localized templates.
 * The remaining helpers shape the exported list file, its name and the texts of a row.
 */
#include "desktop/input_list.h"

#include <algorithm>

#include "text/placeholders.h"

namespace kelvaro::desktop {

namespace {

// Maps each reason to its string-table key; the value after the switch only serves a value outside
// the enum.
std::string_view reasonKey(SkipReason reason) {
  switch (reason) {
    case SkipReason::NotJpeg: return "Skipped not a JPEG";
    case SkipReason::NotFound: return "Skipped not found";
    case SkipReason::Empty: return "Skipped empty";
    case SkipReason::NoPhoto: return "Skipped no photo";
    case SkipReason::NotAPath: return "Skipped not a path";
    case SkipReason::ListFull: return "Skipped list full";
  }
  return "Skipped not found";
}

// Paths kept for a message: the first few tell what went wrong.
constexpr size_t kKeptPaths = 8;

// Paths past the eighth are dropped without notice; the counts are not affected.
void keep(std::vector<std::string>& paths, const std::string& path) {
  if (paths.size() < kKeptPaths) paths.push_back(path);
}

}  // namespace

size_t AddOutcome::skippedCount() const {
  size_t total = 0;
  // Sums across reasons: {NotJpeg: 2, NotFound: 1} gives 3.
  for (const auto& entry : skipped) total += entry.second;
  return total;
}

void AddOutcome::count(SkipReason reason, size_t times) {
  // A linear search keeps each reason once, in first-met order; a new reason is appended.
  for (auto& [seen, counted] : skipped) {
    if (seen == reason) {
      counted += times;
      return;
    }
  }
  skipped.emplace_back(reason, times);
}

AddOutcome& AddOutcome::operator+=(const AddOutcome& other) {
  added += other.added;
  alreadyListed += other.alreadyListed;
  for (const auto& [reason, times] : other.skipped) count(reason, times);
  // The combined path lists stay capped at kKeptPaths as well.
  for (const std::string& path : other.missingFolders) keep(missingFolders, path);
  for (const std::string& path : other.unreadableLists) keep(unreadableLists, path);
  return *this;
}

void InputList::merge(std::vector<IntakeItem>& items, AddOutcome& outcome) {
  for (IntakeItem& item : items) {
    switch (item.kind) {
      case IntakeItem::Kind::Photo:
        // Once the list is full, every further photo counts as ListFull, even one that is already
        // listed.
        if (full()) {
          outcome.count(SkipReason::ListFull);
        } else if (!listed_.insert(item.identity).second) {
          ++outcome.alreadyListed;
        } else {
          // item.file is moved out, which is why items is taken by non-const reference.
          files_.push_back(std::move(item.file));
          identities_.push_back(item.identity);
          ++outcome.added;
        }
        break;
      case IntakeItem::Kind::Skipped:
        outcome.count(item.reason, item.count);
        // Only NotFound paths ending in "/" are kept as missing folders.
        if (item.reason == SkipReason::NotFound && item.file.path.ends_with('/')) {
          keep(outcome.missingFolders, item.file.path);
        }
        break;
      case IntakeItem::Kind::UnreadableList:
        keep(outcome.unreadableLists, item.file.path);
        break;
      case IntakeItem::Kind::BatchEnd:
        break;
    }
  }
}

void InputList::remove(const std::vector<size_t>& rows) {
  // Rows are marked first, so a repeated index has no further effect and each row is dropped at
  // most once.
  std::vector<bool> gone(files_.size(), false);
  for (const size_t row : rows) {
    if (row < gone.size()) gone[row] = true;
  }
  size_t kept = 0;
  for (size_t row = 0; row < files_.size(); ++row) {
    if (gone[row]) {
      // A removed row also leaves listed_, so the same file can be added again later.
      listed_.erase(identities_[row]);
      continue;
    }
    // Compacts in place: kept trails row, and each surviving row moves down once, keeping its
    // order.
    if (kept != row) {
      files_[kept] = std::move(files_[row]);
      identities_[kept] = identities_[row];
    }
    ++kept;
  }
  files_.resize(kept);
  identities_.resize(kept);
}

void InputList::clear() {
  files_.clear();
  identities_.clear();
  // All three members are cleared together, so they stay in step.
  listed_.clear();
}

namespace {

// ", 2 already listed, 2 skipped: not a JPEG, not found"; empty when
// nothing was met twice or skipped.
std::string restPart(text::StringTable& strings, const AddOutcome& outcome) {
  std::string rest;
  if (outcome.alreadyListed > 0) {
    rest += ", " + text::FillPlaceholders(strings.LocalizedString("General", "Files already listed"),
                                          std::to_string(outcome.alreadyListed));
  }
  // With no skips the text ends after the already-listed part, if there is one.
  if (outcome.skipped.empty()) return rest;
  std::string reasons;
  for (const auto& [reason, times] : outcome.skipped) {
    if (!reasons.empty()) reasons += ", ";
    // The reasons are named in first-met order without their own counts; only the total is shown.
    reasons += strings.LocalizedString("General", reasonKey(reason));
  }
  return rest + ", " +
         text::FillPlaceholders(strings.LocalizedString("General", "Files skipped"),
                                std::to_string(outcome.skippedCount()), reasons);
}

}  // namespace

std::string AddStatusText(text::StringTable& strings, const AddOutcome& outcome) {
  return text::FillPlaceholders(strings.LocalizedString("General", "Files added"),
                                std::to_string(outcome.added)) +
         restPart(strings, outcome);
}

std::string ImportStatusText(text::StringTable& strings, const AddOutcome& outcome) {
  return text::FillPlaceholders(strings.LocalizedString("Msg", "Import complete"),
                                std::to_string(outcome.added)) +
         restPart(strings, outcome);
}

std::string IntakeProgressText(text::StringTable& strings, uint64_t photos, uint64_t folders,
                               uint64_t listLines, uint64_t listLinesRead) {
  // While a list file is read its line counts are shown, and the folder count is not.
  if (listLines > 0) {
    return text::FillPlaceholders(strings.LocalizedString("General", "Reading list"),
                                  std::to_string(listLinesRead), std::to_string(listLines),
                                  std::to_string(photos));
  }
  return text::FillPlaceholders(strings.LocalizedString("General", "Looking for photos"),
                                std::to_string(photos), std::to_string(folders));
}

bool ToldTogether(BatchSource before, BatchSource next, std::chrono::milliseconds since) {
  // Only two handed batches in a row, less than kHandoverPause apart, are told together; a
  // negative interval never is.
  return before == BatchSource::Handed && next == BatchSource::Handed && since >= since.zero() &&
         since < kHandoverPause;
}

std::pair<std::string, size_t> FormatListFile(const std::vector<engine::BatchFile>& files) {
  std::string content;
  size_t written = 0;
  for (const engine::BatchFile& file : files) {
    // A path holding '\r' or '\n' is left out and not counted in written.
    if (file.path.find_first_of("\r\n") != std::string::npos) continue;
    content += file.path;
    content += '\n';
    ++written;
  }
  return {std::move(content), written};
}

std::string ListFileName(const std::string& chosen) {
  const size_t slash = chosen.find_last_of('/');
  const std::string_view name =
      slash == std::string::npos ? std::string_view(chosen) : std::string_view(chosen).substr(slash + 1);
  // A leading dot begins a hidden name, not an extension.
  if (name.empty() || name.find('.', 1) != std::string_view::npos) return chosen;
  return chosen + ".txt";
}

std::pair<std::string, std::string> RowTexts(const engine::BatchFile& file) {
  const size_t slash = file.path.find_last_of('/');
  // A path with no slash is all name, with an empty folder; "/x/y.jpg" gives {"y.jpg", "/x/"}.
  if (slash == std::string::npos) return {file.path, std::string()};
  return {file.path.substr(slash + 1), file.path.substr(0, slash + 1)};
}

}  // namespace kelvaro::desktop
