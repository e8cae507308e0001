#pragma once
// What the paths handed to the window's list name: each path checked, each
// folder walked, a list file read line by line, and the photos found handed
// on in order as items. It runs on a thread of its own (BackgroundIntake),
// so it reads nothing the window may change meanwhile, and it ends at its
// next step once asked to stop.
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "engine/batch_inputs.h"

namespace kelvaro::desktop {

// The rows the list holds at most. A conversion of this many photos takes
// days; the list's memory stays near a hundred MiB.
inline constexpr size_t kMaxListedFiles = 250'000;
// A list file is read whole; its lines are paths.
inline constexpr size_t kMaxListFileBytes = 64u << 20;
// The names of folders being walked that are held at once (a folder's
// names are sorted before they are visited); a folder met past it is read
// only as far as it.
inline constexpr size_t kMaxHeldNames = 2'000'000;

// Why a path given to the list added nothing.
enum class SkipReason {
  NotJpeg,   // a file without an accepted extension
  NotFound,  // neither a file nor a folder
  Empty,     // an empty file, or no regular file
  NoPhoto,   // a folder without an accepted file
  NotAPath,  // a NUL byte in it: no file can have that name
  ListFull,  // beyond the rows the list holds
};

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

struct IntakeItem {
  enum class Kind {
    Photo,           // file, identity
    Skipped,         // reason and count; file.path the path given
    UnreadableList,  // file.path the list file
    BatchEnd,        // the end of one batch's items
  };
  Kind kind = Kind::Photo;
  engine::BatchFile file;
  FileIdentity identity;
  SkipReason reason = SkipReason::NotFound;
  size_t count = 1;
};

// What the intake has done so far, read by another thread for its progress.
struct IntakeCounters {
  std::atomic<uint64_t> photos{0};
  std::atomic<uint64_t> folders{0};
  std::atomic<uint64_t> listLines{0};  // lines of the list files met
  std::atomic<uint64_t> listLinesRead{0};
};

// Each line of a list file that is not blank, without its line end ("\n",
// "\r\n"); a UTF-8 byte-order mark before the first is no part of it.
void ForEachListLine(std::string_view content, const std::function<void(std::string_view)>& take);

// The path with "//", "/./" and "/name/../" taken out by their letters
// alone; a folder path keeps its final "/".
std::string LexicalPath(std::string_view path);

class PathIntake {
 public:
  // Takes the items held so far, in order; false when the intake is to stop.
  using Deliver = std::function<bool(std::vector<IntakeItem>& items)>;

  // accepted: the extensions a photo may have, in lower case.
  PathIntake(std::vector<std::string> accepted, const std::atomic<bool>& stop,
             IntakeCounters& counters, Deliver deliver);

  // One path as given. A relative one is taken from relativeTo (a folder
  // with "/"); a path that names nothing is tried again without the blanks
  // around it; "." and ".." are resolved where they name the same file. A
  // folder gives its photos sorted by path, with recursive those of its
  // subfolders depth first, each folder once; names beginning with "." and
  // links to folders are passed over.
  void takePath(const std::string& given, const std::string& relativeTo, bool recursive);
  // Each line of a list file as a path, relative ones from the list's
  // folder; past maxLines lines the rest are counted, not read.
  void takeListFile(const std::string& listFile, bool recursive, size_t maxLines);
  // Hands on what is held, and a BatchEnd.
  void endBatch();

  bool stopped() const { return stopped_ || stop_.load(std::memory_order_relaxed); }

 private:
  struct Frame {
    std::string folder;  // with "/"
    std::vector<std::string> names;
    size_t next = 0;
  };

  void walk(const std::string& folder, bool recursive);
  bool enter(std::vector<Frame>& stack, const std::string& folder, bool recursive);
  // Whether the file counted as a photo: a non-empty regular file.
  bool takeFile(const std::string& path, const std::string& base);
  void skip(SkipReason reason, std::string path, size_t count = 1);
  void hold(IntakeItem item);
  void flush();
  bool accepted(std::string_view name) const;

  std::vector<std::string> accepted_;
  const std::atomic<bool>& stop_;
  IntakeCounters& counters_;
  Deliver deliver_;
  std::vector<IntakeItem> held_;
  std::set<FileIdentity> visited_;  // the folders of the path being walked
  size_t heldNames_ = 0;
  bool stopped_ = false;
};

}  // namespace kelvaro::desktop
