#include "desktop/input_list.h"

#include <algorithm>

#include <sys/stat.h>

#include "platform/paths.h"
#include "text/placeholders.h"

namespace kelvaro::desktop {

namespace {

std::string_view reasonKey(SkipReason reason) {
  switch (reason) {
    case SkipReason::NotJpeg: return "Skipped not a JPEG";
    case SkipReason::NotFound: return "Skipped not found";
    case SkipReason::Empty: return "Skipped empty";
    case SkipReason::NoPhoto: return "Skipped no photo";
    case SkipReason::AlreadyListed: return "Skipped already listed";
  }
  return "Skipped not found";
}

void count(AddOutcome& outcome, SkipReason reason) {
  for (auto& [seen, times] : outcome.skipped) {
    if (seen == reason) {
      ++times;
      return;
    }
  }
  outcome.skipped.emplace_back(reason, 1);
}

}  // namespace

int AddOutcome::skippedCount() const {
  int total = 0;
  for (const auto& entry : skipped) total += entry.second;
  return total;
}

std::optional<SkipReason> InputList::take(engine::BatchFile file) {
  struct stat info {};
  if (::stat(file.path.c_str(), &info) != 0) return SkipReason::NotFound;
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return SkipReason::Empty;
  const std::pair<dev_t, ino_t> identity{info.st_dev, info.st_ino};
  if (!listed_.insert(identity).second) return SkipReason::AlreadyListed;
  files_.push_back(std::move(file));
  identities_.push_back(identity);
  return std::nullopt;
}

AddOutcome InputList::add(const std::vector<std::string>& paths, bool recursive) {
  AddOutcome outcome;
  for (const std::string& given : paths) {
    if (given.empty()) continue;
    // A path typed in the window is taken from the folder the program was
    // started in; the list keeps whole paths, so an exported list reads back.
    const std::string path = given.starts_with('/') ? given : platform::WorkingFolder() + given;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
      if (path.ends_with('/')) {
        outcome.missingFolders.push_back(path);
      } else {
        count(outcome, SkipReason::NotFound);
      }
      continue;
    }
    if (S_ISDIR(info.st_mode)) {
      const engine::CollectedInputs found = engine::CollectInputs({path}, recursive);
      if (found.files.empty()) {
        count(outcome, SkipReason::NoPhoto);
        continue;
      }
      int added = 0;
      for (const engine::BatchFile& file : found.files) {
        if (!take(file)) ++added;
      }
      if (added == 0) count(outcome, SkipReason::AlreadyListed);
      outcome.added += added;
      continue;
    }
    if (!engine::HasAcceptedExtension(path)) {
      count(outcome, SkipReason::NotJpeg);
      continue;
    }
    if (const std::optional<SkipReason> skipped = take({path, "", ""})) {
      count(outcome, *skipped);
    } else {
      ++outcome.added;
    }
  }
  return outcome;
}

void InputList::remove(const std::vector<size_t>& rows) {
  std::vector<bool> gone(files_.size(), false);
  for (const size_t row : rows) {
    if (row < gone.size()) gone[row] = true;
  }
  size_t kept = 0;
  for (size_t row = 0; row < files_.size(); ++row) {
    if (gone[row]) {
      listed_.erase(identities_[row]);
      continue;
    }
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
  listed_.clear();
}

namespace {

// ", 2 skipped: not a JPEG, not found"; empty when nothing was skipped.
std::string skippedPart(text::StringTable& strings, const AddOutcome& outcome) {
  if (outcome.skipped.empty()) return {};
  std::string reasons;
  for (const auto& [reason, times] : outcome.skipped) {
    if (!reasons.empty()) reasons += ", ";
    reasons += strings.LocalizedString("General", reasonKey(reason));
  }
  return ", " + text::FillPlaceholders(strings.LocalizedString("General", "Files skipped"),
                                       std::to_string(outcome.skippedCount()), reasons);
}

}  // namespace

std::string AddStatusText(text::StringTable& strings, const AddOutcome& outcome) {
  return text::FillPlaceholders(strings.LocalizedString("General", "Files added"),
                                std::to_string(outcome.added)) +
         skippedPart(strings, outcome);
}

std::string ImportStatusText(text::StringTable& strings, const AddOutcome& outcome) {
  return text::FillPlaceholders(strings.LocalizedString("Msg", "Import complete"),
                                std::to_string(outcome.added)) +
         skippedPart(strings, outcome);
}

std::vector<std::string> ParseListFile(const std::string& content, const std::string& listFolder) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(start, end - start);
    start = end + 1;
    if (line.ends_with('\r')) line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!line.starts_with('/')) {
      line = listFolder + (listFolder.empty() || listFolder.ends_with('/') ? "" : "/") + line;
    }
    paths.push_back(std::move(line));
  }
  return paths;
}

std::pair<std::string, int> FormatListFile(const std::vector<engine::BatchFile>& files) {
  std::string content;
  int written = 0;
  for (const engine::BatchFile& file : files) {
    if (file.path.find_first_of("\r\n") != std::string::npos) continue;
    content += file.path;
    content += '\n';
    ++written;
  }
  return {std::move(content), written};
}

std::pair<std::string, std::string> RowTexts(const engine::BatchFile& file) {
  const size_t slash = file.path.find_last_of('/');
  if (slash == std::string::npos) return {file.path, std::string()};
  return {file.path.substr(slash + 1), file.path.substr(0, slash + 1)};
}

}  // namespace kelvaro::desktop
