/*
 * Turns given paths, folders and list files into a stream of IntakeItems for the window's list.
 * takePath checks one path, tidies it, then walks a folder or takes a single file; takeListFile
 * sends each line of a list through takePath. Photos and skip reasons go to hold, which buffers
 * them and hands kItemsPerDelivery at a time to the deliver callback. endBatch flushes the rest
 * behind a BatchEnd item. A false return from deliver, or the shared stop flag, ends all further
 * work. The counters rise as photos, folders and list lines are met.
 */
#include "desktop/path_intake.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>

#include <dirent.h>
#include <sys/stat.h>

#include "engine/naming.h"
#include "platform/c_handle.h"
#include "platform/file_descriptor.h"
#include "text/ascii.h"

namespace kelvaro::desktop {

namespace {

// Items handed on at once: few enough that the window sees the first rows
// soon, enough that handing on costs little.
constexpr size_t kItemsPerDelivery = 512;

// Device and inode compare two paths for the same file, and they mark folders already entered
// during a walk.
FileIdentity identityOf(const struct stat& info) { return {info.st_dev, info.st_ino}; }

std::string folderPart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// realpath with a null buffer allocates its result, which the unique_ptr frees with std::free.
// Failure to resolve, for example a missing part, gives nullopt.
std::optional<std::string> realPath(const std::string& path) {
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

// The path as the list shows it: without "." and ".." where the path they
// leave names the same file; otherwise through the folders the system
// resolves, with the file's own name kept.
std::string tidyPath(const std::string& path, const struct stat& info) {
  const std::string lexical = LexicalPath(path);
  // A path with nothing to remove is returned untouched, without a second stat.
  if (lexical == path) return path;
  struct stat other {};
  // Through a link, "link/.." leads to the parent of the link's target, so the lexical form may
  // name another file. It is used only when its stat gives the same device and inode.
  if (::stat(lexical.c_str(), &other) == 0 && identityOf(other) == identityOf(info)) return lexical;
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A folder, or a name that is empty, "." or "..", is resolved whole. A trailing "/" is restored
  // unless the result is the root.
  if (S_ISDIR(info.st_mode) || name.empty() || name == "." || name == "..") {
    if (std::optional<std::string> real = realPath(path)) {
      return *real == "/" ? *real : *real + (path.ends_with('/') ? "/" : "");
    }
    return path;
  }
  // For a file, only its folder is resolved, so a link's own name stays in the path. The root
  // gives an empty prefix, so the join is "/name", not "//name".
  if (std::optional<std::string> folder = realPath(path.substr(0, slash + 1))) {
    return (*folder == "/" ? std::string() : *folder) + "/" + name;
  }
  return path;
}

}  // namespace

void ForEachListLine(std::string_view content,
                     const std::function<void(std::string_view)>& take) {
  // These three bytes are the UTF-8 byte-order mark.
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  size_t start = 0;
  while (start < content.size()) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(start, end - start);
    // After a last line with no "\n", start passes the end and the loop stops.
    start = end + 1;
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Blank lines are dropped, but a kept line keeps its blanks; takePath decides about them.
    if (!text::TrimBlanks(line).empty()) take(line);
  }
}

std::string LexicalPath(std::string_view path) {
  const bool absolute = path.starts_with('/');
  std::vector<std::string_view> parts;
  bool folder = false;
  size_t start = 0;
  // "<=" lets the empty part after a final "/" be seen. That sets folder, so "a/b/" stays "a/b/".
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    // folder records whether the last part was empty, "." or "..", so "a/." gives "a/".
    folder = part.empty() || part == "." || part == "..";
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // ".." cancels the name before it. Above an absolute root it is dropped ("/.." gives "/").
      // In a relative path it is kept: "a/../../b" gives "../b".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!absolute) {
        parts.push_back(part);
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  // When everything cancels, "a/.." gives "./" and "/.." gives "/".
  if (out.empty()) return absolute ? "/" : "./";
  if (folder && !out.ends_with('/')) out += '/';
  return out;
}

PathIntake::PathIntake(std::vector<std::string> accepted, const std::atomic<bool>& stop,
                       IntakeCounters& counters, Deliver deliver)
    : accepted_(std::move(accepted)), stop_(stop), counters_(counters), deliver_(std::move(deliver)) {}

bool PathIntake::accepted(std::string_view name) const {
  // The extension is the text after the last dot, lower-cased. A name with no dot is never
  // accepted; "IMG.JPG" matches "jpg".
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension = text::AsciiLower(name.substr(dot + 1));
  return std::find(accepted_.begin(), accepted_.end(), extension) != accepted_.end();
}

void PathIntake::hold(IntakeItem item) {
  // Once stopped, items are dropped rather than held.
  if (stopped()) return;
  held_.push_back(std::move(item));
  if (held_.size() >= kItemsPerDelivery) flush();
}

void PathIntake::flush() {
  if (held_.empty() || stopped()) return;
  // deliver gets the held items by reference and they are cleared afterwards. A false return makes
  // every later hold and take do nothing.
  if (!deliver_(held_)) stopped_ = true;
  held_.clear();
}

void PathIntake::skip(SkipReason reason, std::string path, size_t count) {
  IntakeItem item;
  item.kind = IntakeItem::Kind::Skipped;
  item.reason = reason;
  item.count = count;
  item.file.path = std::move(path);
  hold(std::move(item));
}

void PathIntake::endBatch() {
  IntakeItem end;
  end.kind = IntakeItem::Kind::BatchEnd;
  hold(std::move(end));
  flush();
}

bool PathIntake::takeFile(const std::string& path, const std::string& base) {
  struct stat info {};
  // stat follows links. A missing, non-regular or zero-byte file adds nothing and returns false so
  // callers can report it.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0) return false;
  IntakeItem photo;
  // A single file gets an empty base and subfolder. During a walk, base is the folder the walk
  // started from.
  photo.file = {path, base, base.empty() ? std::string() : engine::Subfolder(path, base)};
  photo.identity = identityOf(info);
  counters_.photos.fetch_add(1, std::memory_order_relaxed);
  hold(std::move(photo));
  return true;
}

void PathIntake::takePath(const std::string& given, const std::string& relativeTo,
                          bool recursive) {
  if (stopped()) return;
  // c_str would cut the name at the NUL, so such a path could name a different file.
  if (given.find('\0') != std::string::npos) {
    skip(SkipReason::NotAPath, given);
    return;
  }
  const std::string_view trimmed = text::TrimBlanks(given);
  if (trimmed.empty()) return;
  const auto absolute = [&relativeTo](std::string_view path) {
    return path.starts_with('/') ? std::string(path) : relativeTo + std::string(path);
  };
  // The untrimmed text is tried first, so a name that really begins or ends with blanks is found
  // as typed.
  std::string path = absolute(given);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    // A line copied with blanks around it names the file without them.
    const std::string bare = absolute(trimmed);
    // When trimming changed nothing, bare equals path and the failed stat is not repeated.
    if (bare == path || ::stat(bare.c_str(), &info) != 0) {
      skip(SkipReason::NotFound, path);
      return;
    }
    path = bare;
  }
  // info still holds the stat of the untidied path; tidyPath keeps only a form naming that same
  // file.
  path = tidyPath(path, info);
  if (S_ISDIR(info.st_mode)) {
    const uint64_t before = counters_.photos.load(std::memory_order_relaxed);
    walk(path.ends_with('/') ? path : path + '/', recursive);
    // A walk that added no photo is reported as NoPhoto, unless it was cut short by a stop.
    if (!stopped() && counters_.photos.load(std::memory_order_relaxed) == before) {
      skip(SkipReason::NoPhoto, path);
    }
    return;
  }
  const size_t slash = path.find_last_of('/');
  if (!accepted(slash == std::string::npos ? path : std::string_view(path).substr(slash + 1))) {
    skip(SkipReason::NotJpeg, path);
    return;
  }
  // A name with an accepted extension that is empty or not a regular file is reported as Empty.
  if (!takeFile(path, "")) skip(SkipReason::Empty, path);
}

bool PathIntake::enter(std::vector<Frame>& stack, const std::string& folder, bool recursive) {
  struct stat info {};
  // stat follows links, so a folder reached again by another path, or through a loop, is not
  // entered twice in one walk.
  if (::stat(folder.c_str(), &info) != 0 || !visited_.insert(identityOf(info)).second) return false;
  const platform::CHandle<DIR, ::closedir> dir(::opendir(folder.c_str()));
  if (!dir) return false;
  counters_.folders.fetch_add(1, std::memory_order_relaxed);
  Frame frame{folder, {}, 0};
  while (const dirent* entry = ::readdir(dir.get())) {
    // kMaxHeldNames counts names across every open frame; once it is reached, the rest of this
    // folder is not read.
    if (stopped() || heldNames_ >= kMaxHeldNames) break;
    const std::string_view name = entry->d_name;
    if (name.starts_with('.')) continue;
    // Only what may give a photo is held: subfolders, and names a photo may
    // have (a link to a folder among them is passed over when it is met).
    const bool folderEntry = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;
    // DT_UNKNOWN means the file system gave no type. Such an entry is held and checked with lstat
    // when its turn comes.
    if ((recursive && folderEntry) || accepted(name)) {
      frame.names.emplace_back(name);
      ++heldNames_;
    }
  }
  // Names are sorted by their bytes, so each folder's photos come in path order.
  std::sort(frame.names.begin(), frame.names.end());
  stack.push_back(std::move(frame));
  return true;
}

void PathIntake::walk(const std::string& folder, bool recursive) {
  visited_.clear();
  std::vector<Frame> stack;
  // If the top folder cannot be entered, the stack stays empty and nothing is walked.
  enter(stack, folder, recursive);
  while (!stack.empty() && !stopped()) {
    Frame& frame = stack.back();
    if (frame.next == frame.names.size()) {
      // Releasing a finished folder's names makes room under kMaxHeldNames for folders met later.
      heldNames_ -= frame.names.size();
      stack.pop_back();
      continue;
    }
    // next is advanced before enter, because enter's push_back may move the frames this reference
    // points into.
    const std::string full = frame.folder + frame.names[frame.next++];
    struct stat own {};
    // lstat does not follow links, so a link to a folder is never S_ISDIR here and is never
    // entered.
    if (::lstat(full.c_str(), &own) != 0) continue;
    if (S_ISDIR(own.st_mode)) {
      // Without recursive, only a folder whose name has an accepted extension was held. It ends
      // here and adds nothing.
      if (recursive) enter(stack, full + '/', recursive);  // frame is no longer valid
    } else if (accepted(std::string_view(full).substr(full.find_last_of('/') + 1))) {
      takeFile(full, folder);  // a link is followed to its file; a link to a folder is not
    }
  }
  // After a stop, the names of the frames still open are released as well.
  for (const Frame& frame : stack) heldNames_ -= frame.names.size();
}

void PathIntake::takeListFile(const std::string& listFile, bool recursive, size_t maxLines) {
  if (stopped()) return;
  // A file ReadWholeFile does not return becomes one UnreadableList item and adds nothing else.
  const std::optional<std::string> content = platform::ReadWholeFile(listFile, kMaxListFileBytes);
  if (!content) {
    IntakeItem unreadable;
    unreadable.kind = IntakeItem::Kind::UnreadableList;
    unreadable.file.path = listFile;
    hold(std::move(unreadable));
    return;
  }
  uint64_t lines = 0;
  // A first pass counts every line before any is taken, so listLines holds the list's total while
  // listLinesRead rises toward it.
  ForEachListLine(*content, [&lines](std::string_view) { ++lines; });
  counters_.listLines.fetch_add(lines, std::memory_order_relaxed);
  // Relative lines are joined to the list's folder with its "/". A list path with no "/" gives an
  // empty folder, so such lines stay relative to the working directory.
  const std::string folder = folderPart(listFile);
  size_t read = 0;
  size_t notRead = 0;
  ForEachListLine(*content, [&](std::string_view line) {
    if (stopped()) return;
    // Lines past maxLines are only counted; with maxLines 0 all of them are. One ListFull item
    // then carries the count.
    if (read == maxLines) {
      ++notRead;
      return;
    }
    ++read;
    takePath(std::string(line), folder, recursive);
    counters_.listLinesRead.fetch_add(1, std::memory_order_relaxed);
  });
  if (notRead > 0) skip(SkipReason::ListFull, listFile, notRead);
}

}  // namespace kelvaro::desktop
