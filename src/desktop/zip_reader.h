#pragma once
// Reads a zip archive entry by entry, straight from the file, with a cap on
// what any one read may take and on what the whole archive may cost:
// nothing is extracted to disk.
//
// Only archives with a central directory open, and it is checked before the
// archive library reads it: an archive without one would be read as a stream,
// in which the library inflates every entry it passes over to find the next
// (8 GiB of zeros in an 8 MB file cost seconds at every start), and a
// directory of 100,000 entries costs the library most of a second to sort.
// With the directory, entries that are not asked for are skipped by seeking.
#include <archive.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/c_handle.h"
#include "platform/file_descriptor.h"

namespace kelvaro::desktop {

// What reading an archive may cost in all, shared by the readers that open
// it one after another; each read takes from it.
struct ZipBudget {
  uint64_t inflatedBytes = 0;  // bytes the entries' data may give
  uint64_t packedBytes = 0;    // bytes of the file that inflating them may consume
};

class ZipReader {
 public:
  // Archives with more entries, or a larger central directory, do not open.
  static constexpr size_t kMaxEntries = 4096;
  static constexpr size_t kMaxDirectoryBytes = 1u << 20;
  // Bytes of the file that one read may consume to give its data: an entry
  // packed to more than this is taken as too large, whatever it inflates to.
  static constexpr uint64_t kMaxEntryPackedBytes = 2u << 20;

  struct Entry {
    std::string name;       // as stored, folder part included
    std::int64_t size = 0;  // declared uncompressed size; -1 when not declared
  };

  // Empty when the file cannot be opened, is not a regular file, is not a zip
  // archive with a central directory, or its directory is beyond the caps.
  // Without a budget each reader has one of its own (kDefaultBudget).
  static std::optional<ZipReader> Open(const std::string& path, ZipBudget* budget = nullptr);

  // The budget of a reader opened without one.
  static constexpr ZipBudget kDefaultBudget{8u << 20, 16u << 20};

  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;
  ~ZipReader();

  // The next entry's header; empty at the end of the archive, on an error,
  // and after kMaxEntries entries.
  std::optional<Entry> next();

  // The number of entries the central directory holds (at most kMaxEntries):
  // what the archive library reads and sorts at the first next().
  size_t directoryEntries() const { return directoryEntries_; }

  // The current entry's data when it holds at most limit bytes; empty when
  // it holds more (counted as read, whatever its header declares), when it
  // is damaged, packed beyond kMaxEntryPackedBytes, or the budget runs out.
  std::optional<std::string> readAll(std::size_t limit);

  // At most the first limit bytes of the current entry; empty when damaged
  // or beyond the budget.
  std::optional<std::string> readPrefix(std::size_t limit);

 private:
  using Archive = platform::CHandle<archive, archive_read_free>;
  ZipReader(platform::FileDescriptor file, Archive a, ZipBudget* budget, size_t directoryEntries);

  // Reads up to limit + 1 bytes; the caller decides what one byte too many means.
  std::optional<std::string> read(std::size_t limit);

  platform::FileDescriptor file_;
  Archive archive_;
  ZipBudget ownBudget_ = kDefaultBudget;
  ZipBudget* budget_ = nullptr;  // ownBudget_ or the caller's
  size_t walked_ = 0;
  size_t directoryEntries_ = 0;
};

// The number of entries of the zip central directory that the archive
// library will find in the file; nothing when there is none, or it is beyond
// kMaxEntries entries or kMaxDirectoryBytes bytes. Reads only the file's
// tail and the directory.
std::optional<size_t> BoundedZipDirectoryEntries(const platform::FileDescriptor& file,
                                                 int64_t fileSize);

}  // namespace kelvaro::desktop
