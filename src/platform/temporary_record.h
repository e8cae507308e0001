#pragma once
// Temporary files this program gave a name in an output folder, recorded
// outside that folder for as long as they carry that name. A run killed in
// that moment leaves the file and its record, and a later run removes a
// leftover only on the strength of its record: a name proves nothing, since
// a user may call a file of their own anything ("kelvarodesign.psd" fits the
// temporary names as well as any).
//
// The record is a folder of small files in the user's state folder
// ($XDG_STATE_HOME, else ~/.local/state, then
// Vistrane/kelvaro/named-temporaries/), one for each temporary file named,
// called after the file's device and inode and holding its absolute path
// and, where the file system keeps one, its birth time: file systems hand a
// freed inode out again at once, to whatever file is made next.
// Each record is a file of its own, so that writing one never disturbs
// another and no record is ever rewritten.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace kelvaro::platform {

class RecordedTemporary {
 public:
  // Records that the file open as fd takes (or took) the name path. Where
  // the record cannot be written (no state folder, a full disk), the file
  // goes unrecorded: a leftover of it is then never removed.
  RecordedTemporary(const std::string& path, int fd);
  // Drops the record once path no longer names that file (renamed or
  // removed); a file still under it stays recorded for a later sweep.
  ~RecordedTemporary();
  RecordedTemporary(const RecordedTemporary&) = delete;
  RecordedTemporary& operator=(const RecordedTemporary&) = delete;

  bool recorded() const { return !record_.empty(); }

 private:
  std::string record_;  // the record's own path; empty when none was written
  std::string path_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// Removes what a killed run left in folder: the files recorded for it that
// still stand under their recorded name with the recorded device, inode and
// birth time, whose name isTemporary accepts, that belong to this user, were last
// changed more than maxAgeSeconds ago and that no process has open (a write
// lease is taken first, which the kernel grants only to the one holder of a
// file; where leases are not offered, the open files of the processes in
// /proc are looked at). A record whose file has gone, or whose name now
// holds another file, is dropped and that file left alone. The number of
// files removed.
int RemoveRecordedLeftovers(const std::string& folder,
                            const std::function<bool(std::string_view)>& isTemporary,
                            int64_t maxAgeSeconds);

}  // namespace kelvaro::platform
