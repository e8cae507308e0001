#pragma once
// The main window's list of input files: what may enter it, in which order,
// what leaves it, the text file it is imported from and exported to, and
// what the status bar says after an addition.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "engine/batch_inputs.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

// Why a path given to the list added nothing.
enum class SkipReason {
  NotJpeg,        // a file without an accepted extension
  NotFound,       // neither a file nor a folder
  Empty,          // an empty file, or no regular file
  NoPhoto,        // a folder without an accepted file
  AlreadyListed,  // every photo it gives is in the list already
};

struct AddOutcome {
  int added = 0;
  // Skipped paths counted by reason, each reason once, in the order first met.
  std::vector<std::pair<SkipReason, int>> skipped;
  // Folders given by a path that names none, for the warning the window
  // shows ("Invalid input folder"): a typed path ending in "/".
  std::vector<std::string> missingFolders;

  int skippedCount() const;
};

class InputList {
 public:
  // Adds each path in turn: a file when its extension is accepted and it
  // holds bytes; a folder gives its accepted files sorted by path, and with
  // recursive those of its subfolders depth first, each below the folder
  // (its subfolder kept for Keep Subfolders). A photo already in the list,
  // under any path to the same file, is not added again.
  AddOutcome add(const std::vector<std::string>& paths, bool recursive);

  // Removes the rows named (indexes into files(); out of range ones are
  // passed over), keeping the order of the rest.
  void remove(const std::vector<size_t>& rows);
  void clear();

  const std::vector<engine::BatchFile>& files() const { return files_; }
  bool empty() const { return files_.empty(); }

 private:
  // True when the file was added; otherwise the reason.
  std::optional<SkipReason> take(engine::BatchFile file);

  std::vector<engine::BatchFile> files_;
  std::vector<std::pair<dev_t, ino_t>> identities_;  // of files_, row by row
  std::set<std::pair<dev_t, ino_t>> listed_;
};

// "3 added", "3 added, 1 skipped: not a JPEG", "0 added, 2 skipped: not a
// JPEG, not found".
std::string AddStatusText(text::StringTable& strings, const AddOutcome& outcome);
// The same after an import: "Import complete, new files added: 3", and the
// skipped part as above.
std::string ImportStatusText(text::StringTable& strings, const AddOutcome& outcome);

// The paths of an exported list, one a line; a line ends with "\n", a
// carriage return before it is dropped, blank lines are passed over, and a
// relative path is taken from the list file's folder.
std::vector<std::string> ParseListFile(const std::string& content, const std::string& listFolder);

// The list as a text file: each file's path and "\n". A path holding a line
// break cannot be written so that it reads back; such a file is left out.
// The second value counts the entries written.
std::pair<std::string, int> FormatListFile(const std::vector<engine::BatchFile>& files);

// The row of a file: its name, and the folder it is in (with its "/").
std::pair<std::string, std::string> RowTexts(const engine::BatchFile& file);

}  // namespace kelvaro::desktop
