#pragma once
// Reads a zip archive entry by entry, straight from the file, with a cap on
// what any one read may take: nothing is extracted to disk.
#include <archive.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/c_handle.h"

namespace kelvaro::desktop {

class ZipReader {
 public:
  struct Entry {
    std::string name;       // as stored, folder part included
    std::int64_t size = 0;  // declared uncompressed size; -1 when not declared
  };

  // Empty when the file cannot be opened or is not a zip archive.
  static std::optional<ZipReader> Open(const std::string& path);

  // The next entry's header; empty at the end of the archive or on an error.
  std::optional<Entry> next();

  // The current entry's data when it holds at most limit bytes; empty when
  // it holds more (counted as read, whatever its header declares) or the
  // data is damaged.
  std::optional<std::string> readAll(std::size_t limit);

  // At most the first limit bytes of the current entry; empty when damaged.
  std::optional<std::string> readPrefix(std::size_t limit);

 private:
  using Archive = platform::CHandle<archive, archive_read_free>;
  explicit ZipReader(Archive a) : archive_(std::move(a)) {}

  // Reads up to limit + 1 bytes; the caller decides what one byte too many means.
  std::optional<std::string> read(std::size_t limit);

  Archive archive_;
};

}  // namespace kelvaro::desktop
