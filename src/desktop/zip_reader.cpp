#include "desktop/zip_reader.h"

#include <archive_entry.h>

#include <algorithm>
#include <array>

namespace kelvaro::desktop {

std::optional<ZipReader> ZipReader::Open(const std::string& path) {
  Archive a(archive_read_new());
  if (!a) return std::nullopt;
  archive_read_support_format_zip(a.get());
  if (archive_read_open_filename(a.get(), path.c_str(), 64 * 1024) != ARCHIVE_OK) {
    return std::nullopt;
  }
  return ZipReader(std::move(a));
}

std::optional<ZipReader::Entry> ZipReader::next() {
  archive_entry* header = nullptr;
  for (;;) {
    const int status = archive_read_next_header(archive_.get(), &header);
    // A warning comes, for one, with names the current locale cannot convert.
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return std::nullopt;
    const char* name = archive_entry_pathname_utf8(header);
    if (!name) name = archive_entry_pathname(header);
    if (!name) continue;  // an entry without a readable name cannot be asked for
    Entry entry{name, archive_entry_size_is_set(header) ? archive_entry_size(header) : -1};
    return entry;
  }
}

std::optional<std::string> ZipReader::read(std::size_t limit) {
  std::string data;
  std::array<char, 16 * 1024> buffer;
  for (;;) {
    const std::size_t wanted = std::min(buffer.size(), limit + 1 - data.size());
    const la_ssize_t got = archive_read_data(archive_.get(), buffer.data(), wanted);
    if (got < 0) return std::nullopt;
    if (got == 0) return data;
    data.append(buffer.data(), static_cast<std::size_t>(got));
    if (data.size() > limit) return data;
  }
}

std::optional<std::string> ZipReader::readAll(std::size_t limit) {
  auto data = read(limit);
  if (data && data->size() > limit) return std::nullopt;
  return data;
}

std::optional<std::string> ZipReader::readPrefix(std::size_t limit) {
  auto data = read(limit);
  if (data && data->size() > limit) data->resize(limit);
  return data;
}

}  // namespace kelvaro::desktop
