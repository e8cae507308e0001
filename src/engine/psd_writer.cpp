#include "engine/psd_writer.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <mutex>
#include <optional>
#include <span>
#include <utility>

#include <IL/il.h>
#include <IL/ilu.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/byte_order.h"
#include "platform/file_descriptor.h"

namespace kelvaro::engine {

namespace {

// One DevIL image name, deleted with the object. Where DevIL could not make
// one (its list of images could not grow), the name stays 0: DevIL's
// default image, which is never bound here, since it may still hold an
// earlier picture.
class DevilImage {
 public:
  DevilImage() { ilGenImages(1, &name_); }
  ~DevilImage() {
    if (made()) ilDeleteImages(1, &name_);
  }
  DevilImage(const DevilImage&) = delete;
  DevilImage& operator=(const DevilImage&) = delete;
  bool made() const { return name_ != 0; }
  ILuint name() const { return name_; }

 private:
  ILuint name_ = 0;
};

// Why the DevIL calls since the last look failed: memory that ran out, or
// a refusal of another kind. Reading the errors clears them, so none is
// reported for the next save.
FileFailure devilFailure() {
  FileFailure failure = FileFailure::SaveFailed;
  for (ILenum error = ilGetError(); error != IL_NO_ERROR; error = ilGetError()) {
    if (error == IL_OUT_OF_MEMORY) failure = FileFailure::OutOfMemory;
  }
  return failure;
}

// A fresh image of width x height RGBA pixels bound for a save, its block
// uninitialised for the fill; nullptr when DevIL could not make it.
uint8_t* bindNewImage(const DevilImage& image, uint32_t width, uint32_t height) {
  if (!image.made()) return nullptr;
  ilBindImage(image.name());
  const ILint depth = ilGetInteger(IL_IMAGE_DEPTH);
  if (!ilTexImage(width, height, static_cast<ILuint>(depth), 4, IL_RGBA, IL_UNSIGNED_BYTE,
                  nullptr)) {
    return nullptr;
  }
  return ilGetData();
}

// DevIL's PSD starts with the 26-byte file header, then the colour-mode
// section and the image-resources section, each an empty one: a zero length.
constexpr size_t kColorModeLengthAt = 26;
constexpr size_t kResourcesLengthAt = 30;
constexpr size_t kResourcesAt = 34;

// The file DevIL writes into, an open descriptor that stays the caller's.
// DevIL only ever sees a pointer to this object as its file handle; every
// result of the system calls is checked here and a failure sticks, so that
// the caller learns of it after ilSave returns.
//
// Image resources, when there are any, are put into the file as DevIL's
// header passes through: its empty section gets their length and they follow
// it. DevIL keeps counting positions in its own file, without them; tell and
// seek translate.
class OutputFile {
 public:
  static constexpr size_t kBufferBytes = 1u << 20;

  OutputFile(int fd, std::string name, std::span<const uint8_t> resources)
      : fd_(fd), name_(std::move(name)), resources_(resources) {}
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  const std::string& name() const { return name_; }
  bool opened() const { return opened_; }
  bool failed() const { return failed_; }
  bool finished() const { return finished_; }
  bool outOfMemory() const { return outOfMemory_; }

  // Called from inside DevIL, which no exception may cross: a buffer that
  // cannot be had fails the file.
  bool open() {
    if (opened_ || fd_ < 0) return fail();
    buffer_.reset(new (std::nothrow) uint8_t[kBufferBytes]);
    if (!buffer_) {
      outOfMemory_ = true;
      return fail();
    }
    opened_ = true;
    // Until the resources are in, every byte goes through write.
    room_ = resourcesPending() ? 0 : kBufferBytes;
    return true;
  }

  // DevIL's PSD writer hands over the pixel planes one byte per call, so
  // this is the hot path of the whole save: one test and one store, with
  // everything else kept out of line so the call itself stays cheap.
  bool put(uint8_t byte) {
    if (used_ < room_) [[likely]] {
      buffer_[used_++] = byte;
      return true;
    }
    return putAfterFlush(byte);
  }

  bool write(const uint8_t* bytes, size_t size) {
    if (failed_ || !writing()) return false;
    if (resourcesPending()) {
      const uint64_t at = static_cast<uint64_t>(tell());
      if (at > kResourcesAt) return fail();
      const size_t head = static_cast<size_t>(std::min<uint64_t>(size, kResourcesAt - at));
      if (!append(bytes, head)) return false;
      if (at + head == kResourcesAt && !insertResources()) return false;
      bytes += head;
      size -= head;
    }
    return append(bytes, size);
  }

  bool seek(int64_t offset, int whence) {
    if (failed_ || !writing() || !flush()) return false;
    int64_t target = offset;
    if (whence == IL_SEEK_CUR) {
      target += tell();
    } else if (whence == IL_SEEK_END) {
      struct stat info {};
      if (::fstat(fd_, &info) != 0) return fail();
      target += info.st_size - inserted_;
    } else if (whence != IL_SEEK_SET) {
      return fail();
    }
    // Where DevIL counts in its own file, before the resources or after them.
    if (target < 0 || (resourcesPending() && target > static_cast<int64_t>(kResourcesAt))) {
      return fail();
    }
    const int64_t position =
        target >= static_cast<int64_t>(kResourcesAt) ? target + inserted_ : target;
    if (::lseek(fd_, static_cast<off_t>(position), SEEK_SET) < 0) return fail();
    filePos_ = position;
    return true;
  }

  // The position in DevIL's own count.
  int64_t tell() const {
    const int64_t position = filePos_ + static_cast<int64_t>(used_);
    return position > static_cast<int64_t>(kResourcesAt) ? position - inserted_ : position;
  }

  // Flushes and forces the bytes to the device; the file counts as written
  // only when both succeed and the resources are in. The descriptor stays
  // open for the caller.
  void finish() {
    if (!writing()) return;
    flush();
    if (resourcesPending()) fail();
    if (!failed_ && ::fsync(fd_) != 0) fail();
    finished_ = true;
    room_ = 0;
  }

  bool fail() {
    failed_ = true;
    room_ = 0;
    return false;
  }

 private:
  bool writing() const { return opened_ && !finished_; }

  bool resourcesPending() const { return !resources_.empty() && inserted_ == 0; }

  // The header so far lies in the buffer; its resources length must be the
  // empty section's zero, which becomes theirs.
  bool insertResources() {
    static constexpr uint8_t kSignature[] = {'8', 'B', 'P', 'S'};
    const uint8_t* header = buffer_.get();
    const bool asExpected = filePos_ == 0 && used_ == kResourcesAt &&
                            std::memcmp(header, kSignature, sizeof kSignature) == 0 &&
                            ReadBig32(header + kColorModeLengthAt) == 0 &&
                            ReadBig32(header + kResourcesLengthAt) == 0;
    if (!asExpected) return fail();
    const auto length = static_cast<uint32_t>(resources_.size());
    for (size_t i = 0; i < 4; ++i) {
      buffer_[kResourcesLengthAt + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    }
    if (!append(resources_.data(), resources_.size())) return false;
    inserted_ = static_cast<int64_t>(resources_.size());
    room_ = kBufferBytes;
    return true;
  }

  bool append(const uint8_t* bytes, size_t size) {
    while (size > 0) {
      if (used_ == kBufferBytes && !flush()) return false;
      const size_t take = std::min(size, kBufferBytes - used_);
      std::memcpy(buffer_.get() + used_, bytes, take);
      used_ += take;
      bytes += take;
      size -= take;
    }
    return true;
  }

  [[gnu::noinline]] bool putAfterFlush(uint8_t byte) {
    if (resourcesPending()) return write(&byte, 1);
    if (failed_ || !writing() || !flush()) return false;
    buffer_[used_++] = byte;
    return true;
  }

  bool flush() {
    size_t done = 0;
    while (done < used_) {
      const ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        used_ = 0;
        return fail();
      }
      done += static_cast<size_t>(n);
    }
    // Start the device on these bytes now, so that the fsync at the end
    // waits for little more than the last buffer; fsync still decides
    // whether the file counts as written.
    if (done > 0) {
      ::sync_file_range(fd_, filePos_, static_cast<off_t>(done), SYNC_FILE_RANGE_WRITE);
    }
    filePos_ += static_cast<int64_t>(done);
    used_ = 0;
    return true;
  }

  int fd_ = -1;
  std::string name_;
  std::span<const uint8_t> resources_;
  int64_t inserted_ = 0;  // bytes put in beyond DevIL's, once the resources are in
  bool opened_ = false;
  bool failed_ = false;
  bool finished_ = false;
  bool outOfMemory_ = false;
  int64_t filePos_ = 0;  // file offset at which the buffer starts
  std::unique_ptr<uint8_t[]> buffer_;
  size_t used_ = 0;
  size_t room_ = 0;  // what put may fill without a flush: none once failed or finished
};

// DevIL keeps its callbacks process-wide, so one save runs at a time and the
// open callback finds its file here.
std::mutex saveLock;
OutputFile* pendingFile = nullptr;

OutputFile* asFile(ILHANDLE handle) { return static_cast<OutputFile*>(handle); }

ILHANDLE ILAPIENTRY openOutput(ILconst_string name) {
  OutputFile* file = pendingFile;
  if (!file || file->name() != name || !file->open()) return nullptr;
  return file;
}

void ILAPIENTRY closeOutput(ILHANDLE handle) {
  if (handle) asFile(handle)->finish();
}

ILint ILAPIENTRY putOutput(ILubyte byte, ILHANDLE handle) {
  return asFile(handle)->put(byte) ? byte : IL_EOF;
}

ILint ILAPIENTRY writeOutput(const void* data, ILuint size, ILuint count, ILHANDLE handle) {
  const uint64_t total = static_cast<uint64_t>(size) * count;
  if (total == 0) return 0;
  if (!asFile(handle)->write(static_cast<const uint8_t*>(data), total)) return 0;
  return static_cast<ILint>(count);
}

ILint ILAPIENTRY seekOutput(ILHANDLE handle, ILint offset, ILint whence) {
  return asFile(handle)->seek(offset, whence) ? 0 : -1;
}

ILint ILAPIENTRY tellOutput(ILHANDLE handle) {
  OutputFile* file = asFile(handle);
  const int64_t position = file->tell();
  // Beyond what DevIL can hold, its bookkeeping would go wrong silently.
  if (position > std::numeric_limits<ILint>::max()) {
    file->fail();
    return -1;
  }
  return static_cast<ILint>(position);
}

// Puts DevIL's own file output back when the save is over, however it ends.
struct WriteCallbacks {
  explicit WriteCallbacks(OutputFile& file) {
    pendingFile = &file;
    ilSetWrite(openOutput, closeOutput, putOutput, seekOutput, tellOutput, writeOutput);
  }
  ~WriteCallbacks() {
    ilResetWrite();
    pendingFile = nullptr;
  }
  WriteCallbacks(const WriteCallbacks&) = delete;
  WriteCallbacks& operator=(const WriteCallbacks&) = delete;
};

}  // namespace

void InitPsdWriter() {
  static std::once_flag once;
  std::call_once(once, [] {
    ilInit();
    iluInit();
  });
}

bool WritePsd(int fd, uint32_t width, uint32_t height, const PixelFill& fill,
              std::span<const uint8_t> imageResources, FileFailure* failure) {
  FileFailure unasked = FileFailure::None;
  FileFailure& why = failure ? *failure : unasked;
  why = FileFailure::None;
  if (fd < 0 || !fill) {
    why = FileFailure::SaveFailed;
    return false;
  }
  if (!FitsPsd(width, height, imageResources.size())) {
    why = FileFailure::TooLargeForPsd;
    return false;
  }
  InitPsdWriter();
  std::lock_guard<std::mutex> hold(saveLock);
  // DevIL opens its output by name; the name only leads it back to fd.
  OutputFile file(fd, "kelvaro output.psd", imageResources);
  {
    ilEnable(IL_FILE_OVERWRITE);
    DevilImage image;
    bool saved = false;
    // The pixels go straight into DevIL's own buffer, top row first, in the
    // RGBA its PSD writer works from; with the origin registered as upper
    // left, the writer makes no copies of its own.
    if (uint8_t* block = bindNewImage(image, width, height)) {
      fill(block);
      ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
      WriteCallbacks callbacks(file);
      saved = ilSave(IL_PSD, file.name().c_str()) == IL_TRUE;
    }
    const FileFailure devil = devilFailure();
    if (!saved) {
      why = file.outOfMemory() ? FileFailure::OutOfMemory
            : file.failed()    ? FileFailure::WriteFailed
                               : devil;
    }
  }
  file.finish();
  if (why == FileFailure::None && (!file.opened() || !file.finished() || file.failed())) {
    why = FileFailure::WriteFailed;
  }
  return why == FileFailure::None;
}

namespace {

// Faults in the pages of a large block ahead of its use, so that whoever
// writes it later does not pay for them; where the kernel cannot, the
// writes fault them in as usual. A small block mostly comes from memory the
// allocator kept, already in place, and is left alone.
void populate(uint8_t* block, size_t size) {
  if (size < (size_t{4} << 20)) return;
  const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  if (end > begin) {
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
  }
}

}  // namespace

std::optional<PsdInMemory> MakePsdInMemory(uint32_t width, uint32_t height,
                                           const PixelFill& fill, FileFailure* failure) {
  FileFailure unasked = FileFailure::None;
  FileFailure& why = failure ? *failure : unasked;
  why = FileFailure::None;
  if (!fill) {
    why = FileFailure::SaveFailed;
    return std::nullopt;
  }
  if (!FitsPsd(width, height)) {
    why = FileFailure::TooLargeForPsd;
    return std::nullopt;
  }
  InitPsdWriter();
  PsdInMemory psd;
  psd.size = kPsdHeaderBytes + size_t{width} * height * 4;
  ILuint saved = 0;
  std::unique_lock<std::mutex> hold(saveLock);
  {
    DevilImage image;
    if (uint8_t* block = bindNewImage(image, width, height)) {
      // Only the save needs DevIL to itself. The block is this image's
      // alone, so it is filled, and the output's pages made ready, while
      // another thread saves.
      hold.unlock();
      try {
        populate(block, size_t{width} * height * 4);
        fill(block);
        psd.bytes.reset(new (std::nothrow) uint8_t[psd.size]);
        if (psd.bytes) populate(psd.bytes.get(), psd.size);
      } catch (...) {
        hold.lock();
        throw;
      }
      hold.lock();
      // The save takes the bound image: it must be this one, with the
      // block just filled, never one bound before.
      ilBindImage(image.name());
      if (!psd.bytes) {
        why = FileFailure::OutOfMemory;
      } else if (ilGetInteger(IL_CUR_IMAGE) != static_cast<ILint>(image.name()) ||
                 ilGetData() != block) {
        why = FileFailure::SaveFailed;
      } else {
        ilRegisterOrigin(IL_ORIGIN_UPPER_LEFT);
        saved = ilSaveL(IL_PSD, psd.bytes.get(), static_cast<ILuint>(psd.size));
      }
    }
    const FileFailure devil = devilFailure();
    if (saved != psd.size && why == FileFailure::None) why = devil;
  }
  hold.unlock();
  if (why != FileFailure::None) return std::nullopt;
  // DevIL writes exactly the header, the empty sections and the planes; any
  // other length means its file is not the one the resources go into.
  static constexpr uint8_t kSignature[] = {'8', 'B', 'P', 'S'};
  if (std::memcmp(psd.bytes.get(), kSignature, sizeof kSignature) != 0 ||
      ReadBig32(psd.bytes.get() + kColorModeLengthAt) != 0 ||
      ReadBig32(psd.bytes.get() + kResourcesLengthAt) != 0) {
    why = FileFailure::SaveFailed;
    return std::nullopt;
  }
  return psd;
}

bool WritePsd(int fd, const PsdInMemory& psd, std::span<const uint8_t> imageResources,
              Sync sync) {
  if (fd < 0 || !psd.bytes || psd.size < kResourcesAt ||
      psd.size + imageResources.size() > kMaxPsdBytes) {
    return false;
  }
  uint8_t head[kResourcesAt];
  std::memcpy(head, psd.bytes.get(), kResourcesAt);
  const auto length = static_cast<uint32_t>(imageResources.size());
  for (size_t i = 0; i < 4; ++i) {
    head[kResourcesLengthAt + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
  }
  const auto writeAll = [fd](const uint8_t* bytes, size_t size) {
    return platform::WriteAll(fd, {reinterpret_cast<const char*>(bytes), size});
  };
  if (!writeAll(head, kResourcesAt) || !writeAll(imageResources.data(), imageResources.size()) ||
      !writeAll(psd.bytes.get() + kResourcesAt, psd.size - kResourcesAt)) {
    return false;
  }
  if (sync == Sync::Started) return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
  return ::fsync(fd) == 0;
}

bool WritePsd(const std::string& path, uint32_t width, uint32_t height, const PixelFill& fill,
              std::span<const uint8_t> imageResources) {
  if (!fill || !FitsPsd(width, height, imageResources.size())) return false;
  return platform::WriteNewFile(
      path, [&](int fd) { return WritePsd(fd, width, height, fill, imageResources); });
}

// Whole pixels at a time, which the compiler can turn into vector code.
static_assert(std::endian::native == std::endian::little);
void SwapRedAndBlue(uint8_t* block, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i) {
    uint32_t pixel;
    std::memcpy(&pixel, block + i * 4, 4);
    pixel = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
    std::memcpy(block + i * 4, &pixel, 4);
  }
}

bool WritePsd(const std::string& path, const uint8_t* bgraBottomUp, uint32_t width,
              uint32_t height) {
  if (!bgraBottomUp) return false;
  const size_t pitch = size_t{width} * 4;
  return WritePsd(path, width, height, [&](uint8_t* pixels) {
    for (size_t row = 0; row < height; ++row) {
      std::memcpy(pixels + row * pitch, bgraBottomUp + (height - 1 - row) * pitch, pitch);
      SwapRedAndBlue(pixels + row * pitch, width);
    }
  });
}

}  // namespace kelvaro::engine
