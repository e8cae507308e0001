#pragma once
// Zip archives written byte by byte, for the archives no zip tool writes:
// entries whose sizes lie, archives without a central directory, with
// hundreds of thousands of entries, or with a deflate stream of gigabytes
// in a few megabytes.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaro::desktop::testing {

struct RawEntry {
  std::string name;
  std::string packed;       // the entry's data as stored
  uint16_t method = 0;      // 0 stored, 8 deflate
  uint32_t crc = 0;
  uint32_t size = 0;        // declared uncompressed size
  uint16_t flags = 0;       // 8: sizes in a data descriptor after the data
};

inline void put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
inline void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

inline uint32_t Crc(std::string_view data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

inline RawEntry Stored(std::string name, std::string data) {
  RawEntry e;
  e.name = std::move(name);
  e.crc = Crc(data);
  e.size = static_cast<uint32_t>(data.size());
  e.packed = std::move(data);
  return e;
}

// Raw deflate (no zlib header) of the data.
inline std::string Deflate(std::string_view data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, data.size()) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline RawEntry Deflated(std::string name, std::string_view data) {
  RawEntry e;
  e.name = std::move(name);
  e.method = 8;
  e.crc = Crc(data);
  e.size = static_cast<uint32_t>(data.size());
  e.packed = Deflate(data);
  return e;
}

// A raw deflate stream of `chunks` times 16 MiB of zeros in about 16 kB a
// chunk: one chunk deflated after another, with the window full of zeros,
// is the same bytes each time, so the middle is repeated rather than made.
inline std::string DeflatedZeros(int chunks) {
  const std::string zeros(16u << 20, '\0');
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  const auto run = [&z, &zeros](int flush, bool input) {
    std::string out(1u << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = input ? static_cast<uInt>(zeros.size()) : 0;
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    return out;
  };
  std::string stream = run(Z_SYNC_FLUSH, true);
  const std::string repeated = run(Z_SYNC_FLUSH, true);
  for (int i = 1; i < chunks; ++i) stream += repeated;
  stream += run(Z_FINISH, false);
  deflateEnd(&z);
  return stream;
}

// A raw deflate stream of empty stored blocks, `bytes` long, that gives no
// data at all: five bytes a block, the last one final.
inline std::string EmptyDeflateBlocks(std::size_t bytes) {
  std::string stream;
  stream.reserve(bytes + 5);
  while (stream.size() + 10 <= bytes) stream.append("\x00\x00\x00\xff\xff", 5);
  stream.append("\x01\x00\x00\xff\xff", 5);
  return stream;
}

// Local headers with the data, then, when asked, the central directory and
// its end record. A data descriptor follows the data of an entry with flag 8.
inline std::string RawZip(const std::vector<RawEntry>& entries, bool directory = true) {
  std::string out, central;
  for (const RawEntry& e : entries) {
    const uint32_t offset = static_cast<uint32_t>(out.size());
    const bool descriptor = (e.flags & 8) != 0;
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, e.flags);
    put16(out, e.method);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, descriptor ? 0 : e.crc);
    put32(out, descriptor ? 0 : static_cast<uint32_t>(e.packed.size()));
    put32(out, descriptor ? 0 : e.size);
    put16(out, static_cast<uint32_t>(e.name.size()));
    put16(out, 0);
    out += e.name;
    out += e.packed;
    if (descriptor) {
      put32(out, 0x08074b50);
      put32(out, e.crc);
      put32(out, static_cast<uint32_t>(e.packed.size()));
      put32(out, e.size);
    }
    put32(central, 0x02014b50);
    put16(central, 20);
    put16(central, 20);
    put16(central, e.flags);
    put16(central, e.method);
    put16(central, 0);
    put16(central, 0x21);
    put32(central, e.crc);
    put32(central, static_cast<uint32_t>(e.packed.size()));
    put32(central, e.size);
    put16(central, static_cast<uint32_t>(e.name.size()));
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central += e.name;
  }
  if (!directory) return out;
  const uint32_t centralOffset = static_cast<uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  const uint32_t count = entries.size() > 0xffff ? 0xffff : static_cast<uint32_t>(entries.size());
  put16(out, count);
  put16(out, count);
  put32(out, static_cast<uint32_t>(central.size()));
  put32(out, centralOffset);
  put16(out, 0);
  return out;
}

}  // namespace kelvaro::desktop::testing
