/*
 * Writes each in-memory entry, in the given order, into a zip file at path through libarchive,
 * giving every entry a regular-file header with a fixed permission and modification time. Each
 * libarchive call is checked, and the first failure copies libarchive's message into error and
 * returns false. The unique_ptr deleters free the writer and each entry on every return path.
 */
#include "zip_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace kelvaro::artwork {

namespace {

struct WriterFree {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

}  // namespace

bool WriteZip(const std::string& path, const std::vector<ZipEntry>& entries, std::string& error) {
  std::unique_ptr<archive, WriterFree> zip(archive_write_new());
  const auto failed = [&] {
    // Falls back to a fixed message when libarchive has none.
    error = archive_error_string(zip.get()) ? archive_error_string(zip.get()) : "unknown error";
    return false;
  };
  if (archive_write_set_format_zip(zip.get()) != ARCHIVE_OK) return failed();
  if (archive_write_open_filename(zip.get(), path.c_str()) != ARCHIVE_OK) return failed();
  for (const ZipEntry& item : entries) {
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), item.name.c_str());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(item.data.size()));
    archive_entry_set_mtime(entry.get(), 1577836800, 0);  // 2020-01-01
    if (archive_write_header(zip.get(), entry.get()) != ARCHIVE_OK) return failed();
    // A short write counts as a failure.
    if (archive_write_data(zip.get(), item.data.data(), item.data.size()) !=
        static_cast<la_ssize_t>(item.data.size())) {
      return failed();
    }
  }
  if (archive_write_close(zip.get()) != ARCHIVE_OK) return failed();
  return true;
}

}  // namespace kelvaro::artwork
