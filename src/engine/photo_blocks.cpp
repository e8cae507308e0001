/*
 * Reads the metadata of a JPEG's header in two stages. findSegments walks the header segments once
 * and keeps spans, pointing into the caller's bytes, of the first Exif block, the first XMP
 * packet, the extended XMP chunks and every Photoshop segment, with caps on the last two.
 * exifBlock, xmpBlock and iptcBlock then each build one PhotoBlock from those spans independently:
 * copy the bytes, check their form, apply the stripping choices and the upright orientation, and
 * check again after each change. A block that fails gets a state and a reason, and its bytes are
 * cleared.
 */
#include "engine/photo_blocks.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "engine/byte_order.h"
#include "engine/exif_rewrite.h"
#include "engine/exif_structure.h"
#include "engine/jpeg_guard.h"
#include "engine/xmp_packet.h"

namespace kelvaro::engine {

namespace {

using Span = std::span<const uint8_t>;

// Each tag's length includes its trailing zero bytes, which a plain string literal would drop from
// a string_view.
constexpr std::string_view kExifTag("Exif\0\0", 6);
constexpr std::string_view kXmpTag("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view kExtendedXmpTag("http://ns.adobe.com/xmp/extension/\0", 35);
constexpr std::string_view kPhotoshopTag("Photoshop 3.0\0", 14);
// Each extended chunk starts with a 32-byte GUID in text, then two big-endian 32-bit numbers, the
// full extended length and this chunk's offset.
constexpr size_t kGuidBytes = 32;
constexpr uint16_t kIptcResource = 1028;

bool startsWith(Span bytes, std::string_view tag) {
  return bytes.size() >= tag.size() && std::memcmp(bytes.data(), tag.data(), tag.size()) == 0;
}

std::string_view asText(Span bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The GUID and data point into the JPEG's bytes.
struct ExtendedChunk {
  std::string_view guid;
  uint32_t fullLength = 0;
  uint32_t offset = 0;
  Span data;
};

// The segments before the first scan that hold these blocks.
struct Segments {
  std::optional<Span> exif;  // after its tag
  std::optional<Span> xmp;   // after its tag
  std::vector<ExtendedChunk> extended;
  // Set once the cap is reached and another chunk arrives; joining then refuses every GUID, since
  // the chunks past the cap were never recorded.
  bool tooManyChunks = false;
  std::vector<Span> photoshop;  // after their tag
  // The running total of the Photoshop segments kept, never above kMaxPhotoshopBlocksBytes.
  size_t photoshopBytes = 0;
  bool photoshopTooLarge = false;
};

Segments findSegments(Span jpeg) {
  Segments found;
  ForEachHeaderSegment(jpeg, [&found](uint8_t marker, Span payload) {
    if (marker == 0xE1 && startsWith(payload, kExifTag)) {
      // Only the first Exif segment counts; later ones are ignored.
      if (!found.exif) found.exif = payload.subspan(kExifTag.size());
    } else if (marker == 0xE1 && startsWith(payload, kXmpTag)) {
      if (!found.xmp) found.xmp = payload.subspan(kXmpTag.size());
    } else if (marker == 0xE1 && startsWith(payload, kExtendedXmpTag)) {
      const Span chunk = payload.subspan(kExtendedXmpTag.size());
      // A payload too short for the GUID and both lengths is not a chunk.
      if (chunk.size() < kGuidBytes + 8) return;  // no chunk: ignored like any other segment
      if (found.extended.size() == kMaxExtendedXmpChunks) {
        found.tooManyChunks = true;
        return;
      }
      found.extended.push_back({asText(chunk.first(kGuidBytes)), ReadBig32(&chunk[kGuidBytes]),
                                ReadBig32(&chunk[kGuidBytes + 4]), chunk.subspan(kGuidBytes + 8)});
    } else if (marker == 0xED && startsWith(payload, kPhotoshopTag)) {
      const Span blocks = payload.subspan(kPhotoshopTag.size());
      // Written as a subtraction, which cannot wrap because photoshopBytes never exceeds the
      // bound, so the sum is never formed and cannot overflow.
      if (blocks.size() > kMaxPhotoshopBlocksBytes - found.photoshopBytes) {
        found.photoshopTooLarge = true;
        return;
      }
      found.photoshopBytes += blocks.size();
      found.photoshop.push_back(blocks);
    }
  });
  return found;
}

std::vector<uint8_t> copy(Span bytes) { return {bytes.begin(), bytes.end()}; }

// Only a Carried block keeps bytes; foundBytes stays as found, so a report can still give the
// block's size.
void leaveOut(PhotoBlock& block, BlockState state, std::string why = {}) {
  block.state = state;
  block.why = std::move(why);
  block.bytes.clear();
}

constexpr const char* kStripMetadata = "--strip-metadata";
constexpr const char* kLocationKept = "its GPS position could not be removed";
constexpr const char* kLocationMayStay = "a property that may hold its position is not removed";

PhotoBlock exifBlock(const Segments& found, BlockChoices choices) {
  PhotoBlock block;
  if (!found.exif) return block;
  block.bytes = copy(*found.exif);
  block.foundBytes = block.bytes.size();
  // Form is checked before the choices, so a malformed block reports Malformed even when
  // stripMetadata would leave it out.
  if (!IsWellFormedExif(block.bytes)) {
    leaveOut(block, BlockState::Malformed);
    return block;
  }
  if (choices.stripMetadata) {
    leaveOut(block, BlockState::LeftOut, kStripMetadata);
    return block;
  }
  // The orientation last, so that nothing written after it can touch it.
  const bool gpsRemoved = choices.stripLocation && RemoveExifGps(block.bytes);
  if (SetExifOrientationUpright(block.bytes) != 1) block.changes.push_back("Orientation set to 1");
  if (gpsRemoved) block.changes.push_back("GPS removed");
  // Only a block built so that its parts overlap can fail these now.
  if (choices.stripLocation && (!IsWellFormedExif(block.bytes) || HasExifGps(block.bytes))) {
    leaveOut(block, BlockState::LeftOut, kLocationKept);
    return block;
  }
  // Without stripLocation the edited block is still checked once more before it is carried.
  if (!IsWellFormedExif(block.bytes)) {
    leaveOut(block, BlockState::Malformed);
    return block;
  }
  block.state = BlockState::Carried;
  return block;
}

// Each result of joinExtended leads to its own change note in xmpBlock.
enum class Joined { Complete, Incomplete, TooLarge, TooManyChunks };

// The extended packet from the chunks that carry guid: they must agree on
// its length and cover it from its first byte to its last without a gap;
// a chunk repeated with the same bytes is taken once.
Joined joinExtended(const Segments& found, std::string_view guid, size_t limit,
                    std::string& extended) {
  if (found.tooManyChunks) return Joined::TooManyChunks;
  std::vector<const ExtendedChunk*> chunks;
  for (const ExtendedChunk& chunk : found.extended) {
    if (chunk.guid == guid) chunks.push_back(&chunk);
  }
  if (chunks.empty()) return Joined::Incomplete;
  // The first chunk in file order sets the full length that every other chunk must state too.
  const uint32_t full = chunks.front()->fullLength;
  // limit is what the XMP bound leaves after the main packet: a main packet of 1000 bytes allows
  // an extended part of 16 MiB less 1000.
  if (full > limit) return Joined::TooLarge;
  if (full == 0) return Joined::Incomplete;
  // The stable sort keeps file order among chunks of the same offset, so a repeat is compared with
  // the first one of that offset.
  std::stable_sort(chunks.begin(), chunks.end(), [](const ExtendedChunk* a, const ExtendedChunk* b) {
    return a->offset < b->offset;
  });
  extended.clear();
  extended.reserve(full);
  for (const ExtendedChunk* chunk : chunks) {
    const std::string_view data = asText(chunk->data);
    // Written as subtractions so that offset + size cannot wrap around.
    if (chunk->fullLength != full || chunk->offset > full || data.size() > full - chunk->offset) {
      return Joined::Incomplete;
    }
    // With 100 bytes joined, a chunk at offset 120 leaves a gap of 20 bytes, and the part is
    // incomplete.
    if (chunk->offset > extended.size()) return Joined::Incomplete;  // a gap
    if (chunk->offset < extended.size()) {
      // Only a repeat of bytes already joined may overlap them.
      if (chunk->offset + data.size() > extended.size() ||
          extended.compare(chunk->offset, data.size(), data) != 0) {
        return Joined::Incomplete;
      }
      continue;
    }
    extended += data;
  }
  // The chunks must reach the full length; a missing last chunk leaves the part incomplete.
  return extended.size() == full ? Joined::Complete : Joined::Incomplete;
}

// Zero bytes at the end of the segment are padding and are not part of the packet.
std::string withoutTrailingZeros(Span bytes) {
  std::string text(asText(bytes));
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return text;
}

PhotoBlock xmpBlock(const Segments& found, BlockChoices choices) {
  PhotoBlock block;
  if (!found.xmp) return block;
  std::string packet = withoutTrailingZeros(*found.xmp);
  // The main packet's size; the extended part's size is added only when it is actually joined.
  block.foundBytes = packet.size();
  if (!IsWellFormedXmp(packet)) {
    leaveOut(block, BlockState::Malformed);
    return block;
  }
  // Nothing is joined for a block that is left out anyway.
  if (choices.stripMetadata) {
    leaveOut(block, BlockState::LeftOut, kStripMetadata);
    return block;
  }
  // An empty GUID means the packet names no extended part, and no chunk is looked at.
  const std::string guid = ExtendedXmpGuid(packet);
  if (!guid.empty()) {
    std::string extended;
    switch (joinExtended(found, guid, kMaxXmpBytes - packet.size(), extended)) {
      case Joined::Complete: {
        // When the merge fails or outgrows the bound, the main packet stays as it was and is still
        // carried, with only a note.
        MergedXmp merged = MergeExtendedXmp(packet, extended, kMaxXmpBytes);
        if (merged.result == XmpMerge::Joined) {
          block.foundBytes += extended.size();
          packet = std::move(merged.packet);
          block.changes.push_back("extended part joined");
        } else if (merged.result == XmpMerge::TooLarge) {
          block.changes.push_back("extended part larger than 16 MiB once joined, left out");
        } else {
          block.changes.push_back("extended part malformed, left out");
        }
        break;
      }
      case Joined::Incomplete:
        block.changes.push_back("extended part incomplete, left out");
        break;
      case Joined::TooLarge:
        block.changes.push_back("extended part larger than 16 MiB, left out");
        break;
      case Joined::TooManyChunks:
        block.changes.push_back("extended part in more than 4096 chunks, left out");
        break;
    }
  }
  // Location is removed before the orientation is set, so the notes come in that order.
  const bool locationRemoved = choices.stripLocation && RemoveXmpLocation(packet);
  if (SetXmpOrientationUpright(packet)) block.changes.push_back("Orientation set to 1");
  if (locationRemoved) block.changes.push_back("GPS removed");
  // The check is wider than the removal: a position in a namespace the
  // removal does not know leaves the whole packet out.
  if (choices.stripLocation && MaySayXmpLocation(packet)) {
    leaveOut(block, BlockState::LeftOut, kLocationMayStay);
    return block;
  }
  // The edited packet is checked again, whether or not the location was stripped.
  if (!IsWellFormedXmp(packet)) {
    leaveOut(block, BlockState::Malformed);
    return block;
  }
  block.bytes.assign(packet.begin(), packet.end());
  block.state = BlockState::Carried;
  return block;
}

// True for an empty span too.
bool allZero(Span bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

struct ResourceSearch {
  std::optional<Span> data;
  bool broken = false;
};

// Walks the Photoshop resource blocks: a signature, the id, a name as a
// length byte and its characters padded to even, the data's length, the
// data padded to even. Writers pad the end of a segment with zeros.
ResourceSearch findResource(Span blocks, uint16_t id) {
  // at is the offset of the next resource within blocks.
  ResourceSearch search;
  size_t at = 0;
  while (at < blocks.size()) {
    const Span rest = blocks.subspan(at);
    // Zero padding ends the walk without making it broken.
    if (allZero(rest)) break;
    // 12 bytes is the least a resource can take: signature 4, id 2, an empty name 2, length 4.
    if (rest.size() < 12 || !(startsWith(rest, "8BIM") || startsWith(rest, "PHUT") ||
                              startsWith(rest, "AgHg") || startsWith(rest, "DCSR"))) {
      search.broken = true;
      break;
    }
    // The length byte and the characters, rounded up to even: a name of 0 characters takes 2
    // bytes, of 3 takes 4, of 4 takes 6.
    const size_t nameBytes = (size_t{rest[6]} + 2) & ~size_t{1};
    if (rest.size() < 6 + nameBytes + 4) {
      search.broken = true;
      break;
    }
    const uint32_t length = ReadBig32(&rest[6 + nameBytes]);
    const size_t dataAt = 6 + nameBytes + 4;
    // The data must fit in what is left, or the walk is broken.
    if (length > rest.size() - dataAt) {
      search.broken = true;
      break;
    }
    // The first resource with the id is taken; any later one is never looked at.
    if (ReadBig16(&rest[4]) == id) {
      search.data = rest.subspan(dataAt, length);
      break;
    }
    // The data is padded to even: with the data at 14 and 5 bytes long the next resource starts at
    // 20; min keeps at within blocks when the last padding byte is missing.
    at += std::min(dataAt + length + length % 2, rest.size());
  }
  return search;
}

PhotoBlock iptcBlock(const Segments& found, BlockChoices choices) {
  PhotoBlock block;
  // Over the bound the record is not even looked for, so foundBytes stays 0.
  if (found.photoshopTooLarge) {
    leaveOut(block, BlockState::TooLarge, "in Photoshop blocks larger than 16 MiB");
    return block;
  }
  if (found.photoshop.empty()) return block;
  // A block may run on from one segment into the next.
  std::vector<uint8_t> joined;
  Span blocks = found.photoshop.front();
  // A single segment is searched in place; only several are copied into one buffer.
  if (found.photoshop.size() > 1) {
    joined.reserve(found.photoshopBytes);
    for (const Span part : found.photoshop) joined.insert(joined.end(), part.begin(), part.end());
    blocks = joined;
  }
  const ResourceSearch search = findResource(blocks, kIptcResource);
  if (!search.data) {
    // A clean walk that finds no record means None; a broken walk means Malformed, even when the
    // record might not have been there.
    if (search.broken) leaveOut(block, BlockState::Malformed);
    return block;
  }
  block.foundBytes = search.data->size();
  // The bound and the form are checked before the choices, so a broken or oversized record is
  // reported as such even with stripMetadata.
  if (search.data->size() > kMaxIptcBytes) {
    leaveOut(block, BlockState::TooLarge, "larger than 1 MiB");
    return block;
  }
  if (!IsWellFormedIptc(*search.data)) {
    leaveOut(block, BlockState::Malformed);
    return block;
  }
  if (choices.stripMetadata) {
    leaveOut(block, BlockState::LeftOut, kStripMetadata);
    return block;
  }
  block.bytes = copy(*search.data);
  block.state = BlockState::Carried;
  return block;
}

}  // namespace

// Each dataset is the byte 0x1C, a record byte, a dataset byte and a big-endian 16-bit length;
// when the length's top bit is set, its low bits give how many following bytes hold the real
// length.
bool IsWellFormedIptc(std::span<const uint8_t> record) {
  size_t at = 0;
  int datasets = 0;
  while (at < record.size()) {
    if (record[at] != 0x1C) {
      if (allZero(record.subspan(at))) break;
      return false;
    }
    // A dataset's header takes 5 bytes.
    if (record.size() - at < 5) return false;
    uint64_t length = ReadBig16(&record[at + 3]);
    at += 5;
    if (length & 0x8000) {
      // An extended dataset: the low bits count the length's own bytes.
      const size_t count = length & 0x7FFF;
      // At most 4 length bytes, so the length fits in 32 bits: a length field of 0x8002 means the
      // next 2 bytes hold the length.
      if (count == 0 || count > 4 || record.size() - at < count) return false;
      length = 0;
      for (size_t i = 0; i < count; ++i) length = length << 8 | record[at + i];
      at += count;
    }
    // Compared by subtraction so that at + length cannot wrap around.
    if (length > record.size() - at) return false;
    at += static_cast<size_t>(length);
    ++datasets;
  }
  // An empty or all-zero record holds no dataset and is not well formed.
  return datasets > 0;
}

// The spans in found point into jpeg, so every block is built while it is alive; each block copies
// what it keeps.
PhotoBlocks ReadPhotoBlocks(std::span<const uint8_t> jpeg, BlockChoices choices) {
  const Segments found = findSegments(jpeg);
  return {exifBlock(found, choices), xmpBlock(found, choices), iptcBlock(found, choices)};
}

}  // namespace kelvaro::engine
