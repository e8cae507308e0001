#pragma once
// The main window's list of input files: what may enter it, in which order,
// what leaves it, the text file it is exported to, and what the status bar
// says after an addition. What a batch of paths names is found by
// PathIntake; the list takes the photos found, each file once.
#include <chrono>
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/path_intake.h"
#include "engine/batch_inputs.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

// Where a batch of paths came from.
enum class BatchSource {
  Chosen,    // the file and folder choosers
  Typed,     // the path field, with Return or Convert
  Pasted,    // several lines pasted into the path field
  Dropped,   // files dropped on the window
  Imported,  // a list file
  Handed,    // the command line, or a later start of the program
};

struct AddOutcome {
  size_t added = 0;
  // Photos found that were in the list already, under this path or another
  // one to the same file (a hard link, a link).
  size_t alreadyListed = 0;
  // Skipped paths counted by reason, each reason once, in the order first met.
  std::vector<std::pair<SkipReason, size_t>> skipped;
  // The first paths ending in "/" that named no folder (a typed folder is
  // warned of), and the first list files that could not be read.
  std::vector<std::string> missingFolders;
  std::vector<std::string> unreadableLists;

  size_t skippedCount() const;
  void count(SkipReason reason, size_t times = 1);
  AddOutcome& operator+=(const AddOutcome& other);
};

class InputList {
 public:
  // Takes the items of a batch in order: a photo is added unless the same
  // file is listed already or the list holds kMaxListedFiles; the rest is
  // counted into outcome. BatchEnd items are passed over.
  void merge(std::vector<IntakeItem>& items, AddOutcome& outcome);

  // Removes the rows named (indexes into files(); out of range ones are
  // passed over), keeping the order of the rest.
  void remove(const std::vector<size_t>& rows);
  void clear();

  const std::vector<engine::BatchFile>& files() const { return files_; }
  bool empty() const { return files_.empty(); }
  bool full() const { return files_.size() >= kMaxListedFiles; }

 private:
  std::vector<engine::BatchFile> files_;
  std::vector<FileIdentity> identities_;  // of files_, row by row
  std::set<FileIdentity> listed_;
};

// "3 added", "3 added, 2 already listed", "3 added, 1 skipped: not a JPEG",
// "0 added, 2 skipped: not a JPEG, not found".
std::string AddStatusText(text::StringTable& strings, const AddOutcome& outcome);
// The same after an import: "Import complete, new files added: 3", and the
// rest as above.
std::string ImportStatusText(text::StringTable& strings, const AddOutcome& outcome);
// While the intake works: "Looking for photos: 120 found, 35 folders
// searched", or for a list file "Importing: 300 of 1000 lines read, 120
// photos found".
std::string IntakeProgressText(text::StringTable& strings, uint64_t photos, uint64_t folders,
                               uint64_t listLines, uint64_t listLinesRead);

// Whether a batch that comes once the list is idle again is told together
// with the one before: one later start hands its paths in several messages.
inline constexpr std::chrono::milliseconds kHandoverPause{1000};
bool ToldTogether(BatchSource before, BatchSource next, std::chrono::milliseconds since);

// The list as a text file: each file's path and "\n". A path holding a line
// break cannot be written so that it reads back; such a file is left out.
// The second value counts the entries written.
std::pair<std::string, size_t> FormatListFile(const std::vector<engine::BatchFile>& files);

// The name a list is exported under: the chosen one, with ".txt" added when
// its file name has no extension, so that Import's first filter shows it.
std::string ListFileName(const std::string& chosen);

// The row of a file: its name, and the folder it is in (with its "/").
std::pair<std::string, std::string> RowTexts(const engine::BatchFile& file);

}  // namespace kelvaro::desktop
