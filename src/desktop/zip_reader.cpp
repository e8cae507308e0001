#include "desktop/zip_reader.h"

#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelvaro::desktop {

namespace {

// The archive library looks for the end record in the last 16 KiB.
constexpr int64_t kTailBytes = 16 * 1024;
constexpr size_t kEndRecordBytes = 22;

uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint64_t le64(const unsigned char* p) { return uint64_t{le32(p)} | uint64_t{le32(p + 4)} << 32; }

bool signatureAt(const std::string& bytes, size_t at, const char* signature) {
  return at + 4 <= bytes.size() && std::memcmp(bytes.data() + at, signature, 4) == 0;
}

std::optional<std::string> readAt(const platform::FileDescriptor& file, int64_t offset,
                                  size_t size) {
  std::string bytes(size, '\0');
  size_t got = 0;
  while (got < size) {
    const ssize_t n = ::pread(file.get(), bytes.data() + got, size - got,
                              static_cast<off_t>(offset + static_cast<int64_t>(got)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::nullopt;
    got += static_cast<size_t>(n);
  }
  return bytes;
}

// Where the archive library starts reading the central directory, found as
// it finds it: the last end record in the tail (a Zip64 locator before it
// may point elsewhere), checked the same way. Nothing when the library would
// not take the file for a zip archive with a directory.
std::optional<int64_t> directoryStart(const platform::FileDescriptor& file, int64_t fileSize,
                                      int64_t& searchEnd) {
  const int64_t tail = std::min(kTailBytes, fileSize);
  if (tail < static_cast<int64_t>(kEndRecordBytes)) return std::nullopt;
  const int64_t tailStart = fileSize - tail;
  const auto bytes = readAt(file, tailStart, static_cast<size_t>(tail));
  if (!bytes) return std::nullopt;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes->data());
  // Only the last end record counts, also when it does not hold together.
  int64_t at = tail - static_cast<int64_t>(kEndRecordBytes);
  while (at > 0 && std::memcmp(p + at, "PK\005\006", 4) != 0) --at;
  if (at <= 0) return std::nullopt;
  const unsigned char* end = p + at;
  const int64_t endOffset = tailStart + at;
  std::optional<int64_t> start;
  const uint32_t directorySize = le32(end + 12), directoryOffset = le32(end + 16);
  if (le16(end + 4) == 0 && le16(end + 6) == 0 && le16(end + 10) == le16(end + 8) &&
      int64_t{directoryOffset} + directorySize <= endOffset) {
    // Bytes put before the archive move everything; the library reads the
    // directory as ending where the end record begins.
    start = endOffset - directorySize;
    searchEnd = endOffset;
  }
  if (at >= 20 && std::memcmp(end - 20, "PK\006\007", 4) == 0 && le32(end - 16) == 0 &&
      le32(end - 4) == 1) {
    const int64_t recordOffset = static_cast<int64_t>(le64(end - 12));
    if (recordOffset >= 0 && recordOffset <= fileSize - 56) {
      if (const auto record = readAt(file, recordOffset, 56)) {
        const auto* r = reinterpret_cast<const unsigned char*>(record->data());
        const uint64_t recordSize = le64(r + 4) + 12;
        if (recordSize >= 56 && recordSize <= 16384 && le32(r + 16) == 0 && le32(r + 20) == 0 &&
            le64(r + 24) == le64(r + 32)) {
          const uint64_t offset = le64(r + 48);
          if (offset > static_cast<uint64_t>(fileSize)) return std::nullopt;
          start = static_cast<int64_t>(offset);
          searchEnd = fileSize;
        }
      }
    }
  }
  return start;
}

}  // namespace

std::optional<size_t> BoundedZipDirectoryEntries(const platform::FileDescriptor& file,
                                                 int64_t fileSize) {
  int64_t searchEnd = 0;
  const std::optional<int64_t> start = directoryStart(file, fileSize, searchEnd);
  if (!start || *start > searchEnd) return std::nullopt;
  // The library searches from there for the first record or end record, then
  // walks the records one after the other until an end record. Whatever it
  // would walk must lie within the directory cap.
  const int64_t room = static_cast<int64_t>(ZipReader::kMaxDirectoryBytes) + 64 * 1024;
  const size_t size = static_cast<size_t>(std::min(fileSize - *start, room));
  const auto bytes = readAt(file, *start, size);
  if (!bytes) return std::nullopt;
  size_t at = 0;
  while (!signatureAt(*bytes, at, "PK\001\002") && !signatureAt(*bytes, at, "PK\005\006") &&
         !signatureAt(*bytes, at, "PK\006\006")) {
    if (at + 4 >= bytes->size()) return std::nullopt;
    ++at;
  }
  const size_t first = at;
  size_t entries = 0;
  for (;;) {
    if (at - first > ZipReader::kMaxDirectoryBytes) return std::nullopt;
    if (signatureAt(*bytes, at, "PK\005\006") || signatureAt(*bytes, at, "PK\006\006")) {
      return entries;
    }
    if (!signatureAt(*bytes, at, "PK\001\002") || at + 46 > bytes->size()) return std::nullopt;
    if (++entries > ZipReader::kMaxEntries) return std::nullopt;
    const auto* record = reinterpret_cast<const unsigned char*>(bytes->data() + at);
    at += 46 + size_t{le16(record + 28)} + le16(record + 30) + le16(record + 32);
  }
}

ZipReader::ZipReader(platform::FileDescriptor file, Archive a, ZipBudget* budget,
                     size_t directoryEntries)
    : file_(std::move(file)),
      archive_(std::move(a)),
      budget_(budget ? budget : &ownBudget_),
      directoryEntries_(directoryEntries) {}

ZipReader::ZipReader(ZipReader&& other) noexcept
    : file_(std::move(other.file_)),
      archive_(std::move(other.archive_)),
      ownBudget_(other.ownBudget_),
      budget_(other.budget_ == &other.ownBudget_ ? &ownBudget_ : other.budget_),
      walked_(other.walked_),
      directoryEntries_(other.directoryEntries_) {}

ZipReader& ZipReader::operator=(ZipReader&& other) noexcept {
  if (this != &other) {
    archive_ = std::move(other.archive_);  // before the file it reads
    file_ = std::move(other.file_);
    ownBudget_ = other.ownBudget_;
    budget_ = other.budget_ == &other.ownBudget_ ? &ownBudget_ : other.budget_;
    walked_ = other.walked_;
    directoryEntries_ = other.directoryEntries_;
  }
  return *this;
}

ZipReader::~ZipReader() {
  archive_.reset();  // the archive reads from the file: it goes first
}

std::optional<ZipReader> ZipReader::Open(const std::string& path, ZipBudget* budget) {
  platform::FileDescriptor file = platform::OpenRegularFile(path);
  if (!file) return std::nullopt;
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  const std::optional<size_t> entries = BoundedZipDirectoryEntries(file, info.st_size);
  if (!entries) return std::nullopt;
  // The descriptor was opened without blocking, for the check of its kind;
  // reads of a regular file never block either way.
  Archive a(archive_read_new());
  if (!a) return std::nullopt;
  // With the directory only: the streaming reader would inflate whatever it
  // passes over.
  archive_read_support_format_zip_seekable(a.get());
  if (::lseek(file.get(), 0, SEEK_SET) != 0 ||
      archive_read_open_fd(a.get(), file.get(), 64 * 1024) != ARCHIVE_OK) {
    return std::nullopt;
  }
  return ZipReader(std::move(file), std::move(a), budget, *entries);
}

std::optional<ZipReader::Entry> ZipReader::next() {
  archive_entry* header = nullptr;
  for (;;) {
    if (walked_ >= kMaxEntries) return std::nullopt;
    ++walked_;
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
  // The file position the library has read up to: what inflating consumes.
  const la_int64_t start = archive_filter_bytes(archive_.get(), 0);
  uint64_t charged = 0;
  for (;;) {
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int status = archive_read_data_block(archive_.get(), &block, &size, &offset);
    if (status == ARCHIVE_EOF) return data;
    if (status != ARCHIVE_OK && status != ARCHIVE_WARN) return std::nullopt;
    const la_int64_t position = archive_filter_bytes(archive_.get(), 0);
    const uint64_t consumed = position > start ? static_cast<uint64_t>(position - start) : 0;
    if (consumed > kMaxEntryPackedBytes) return std::nullopt;
    if (consumed > charged) {
      if (consumed - charged > budget_->packedBytes) {
        budget_->packedBytes = 0;
        return std::nullopt;
      }
      budget_->packedBytes -= consumed - charged;
      charged = consumed;
    }
    // Zip entries have no holes; one that claims some is damaged.
    if (offset != static_cast<la_int64_t>(data.size())) return std::nullopt;
    const size_t taken = std::min(size, limit + 1 - data.size());
    if (taken > budget_->inflatedBytes) {
      budget_->inflatedBytes = 0;
      return std::nullopt;
    }
    budget_->inflatedBytes -= taken;
    data.append(static_cast<const char*>(block), taken);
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
