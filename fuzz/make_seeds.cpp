// Writes the seed corpora of the fuzz targets: tiny pictures made with
// FreeImage and hand-written command lines and file headers. Built and run
// by fuzz/make-seeds; the files it writes are committed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <FreeImage.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::string;

struct Picture {
  int width;
  int height;
  int bpp;  // 8 (grey), 24 or 32 (with a soft alpha ramp)
};

FIBITMAP* draw(Picture p) {
  FIBITMAP* image = FreeImage_Allocate(p.width, p.height, p.bpp);
  if (p.bpp == 8) {
    RGBQUAD* palette = FreeImage_GetPalette(image);
    for (int i = 0; i < 256; ++i) {
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
    }
  }
  const int step = p.bpp / 8;
  for (int y = 0; y < p.height; ++y) {
    BYTE* line = FreeImage_GetScanLine(image, y);
    for (int x = 0; x < p.width; ++x) {
      BYTE* pixel = line + x * step;
      const auto shade = static_cast<BYTE>(x * 255 / (p.width > 1 ? p.width - 1 : 1));
      if (step == 1) {
        pixel[0] = shade;
        continue;
      }
      pixel[FI_RGBA_RED] = shade;
      pixel[FI_RGBA_GREEN] = static_cast<BYTE>(y * 255 / (p.height > 1 ? p.height - 1 : 1));
      pixel[FI_RGBA_BLUE] = 96;
      if (step == 4) pixel[FI_RGBA_ALPHA] = static_cast<BYTE>(255 - shade / 2);
    }
  }
  return image;
}

Bytes encode(Picture p, FREE_IMAGE_FORMAT format, int flags) {
  FIBITMAP* image = draw(p);
  FIMEMORY* memory = FreeImage_OpenMemory();
  if (!FreeImage_SaveToMemory(format, image, memory, flags)) std::abort();
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(memory, &data, &size);
  Bytes bytes(reinterpret_cast<const char*>(data), size);
  FreeImage_CloseMemory(memory);
  FreeImage_Unload(image);
  return bytes;
}

// A segment with the given marker right after the start-of-image marker.
Bytes withSegment(const Bytes& jpeg, char marker, const Bytes& payload) {
  const size_t length = payload.size() + 2;
  Bytes segment = {'\xFF', marker, static_cast<char>(length >> 8),
                   static_cast<char>(length & 0xFF)};
  return jpeg.substr(0, 2) + segment + payload + jpeg.substr(2);
}

Bytes le32(uint32_t v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
          static_cast<char>(v >> 24)};
}

// An APP1 Exif block right after the start-of-image marker: one directory
// with the orientation tag, and an Exif sub-directory with one rational, so
// both kinds of offset are there for the fuzzer to bend.
Bytes withExif(const Bytes& jpeg) {
  Bytes tiff("II*\0\x08\0\0\0", 8);
  tiff += Bytes("\x02\0", 2);
  tiff += Bytes("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12);  // orientation 6
  tiff += Bytes("\x69\x87\x04\0\x01\0\0\0\x26\0\0\0", 12);  // Exif directory at 38
  tiff += Bytes("\0\0\0\0", 4);                              // no next directory
  tiff += Bytes("\x01\0", 2);
  tiff += Bytes("\x9a\x82\x05\0\x01\0\0\0\x38\0\0\0", 12);  // exposure time at 56
  tiff += Bytes("\0\0\0\0", 4);
  tiff += Bytes("\x01\0\0\0\x64\0\0\0", 8);                  // 1/100
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff);
}

// An Exif block whose second directory points at a thumbnail stored after it.
Bytes withThumbnail(const Bytes& jpeg, const Bytes& thumbnail) {
  Bytes tiff("II*\0\x08\0\0\0", 8);
  tiff += Bytes("\x01\0", 2);
  tiff += Bytes("\x12\x01\x03\0\x01\0\0\0\x01\0\0\0", 12);  // orientation 1
  tiff += le32(26);                                           // thumbnail directory
  tiff += Bytes("\x02\0", 2);
  tiff += Bytes("\x01\x02\x04\0\x01\0\0\0", 8) + le32(56);     // offset
  tiff += Bytes("\x02\x02\x04\0\x01\0\0\0", 8) + le32(static_cast<uint32_t>(thumbnail.size()));
  tiff += le32(0);
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff + thumbnail);
}

// Exif blocks that FreeImage's reader faulted on, when it still got them:
// the first directory at offset 0 (it read the TIFF header as a directory of
// 19789 entries), a first directory linking on to itself, and a FUJIFILM
// maker note claiming 65535 entries.
Bytes withExifDirectoryAtZero(const Bytes& jpeg) {
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0MM\0*\0\0\0\0", 14));
}

Bytes withSelfLinkedExif(const Bytes& jpeg) {
  Bytes tiff("II*\0\x08\0\0\0", 8);
  tiff += Bytes("\x01\0", 2);
  tiff += Bytes("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12);  // orientation 6
  tiff += le32(8);                                            // next directory: itself
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff);
}

Bytes withFujifilmMakerNote(const Bytes& jpeg) {
  Bytes tiff("II*\0\x08\0\0\0", 8);
  tiff += Bytes("\x02\0", 2);
  tiff += Bytes("\x0f\x01\x02\0\x09\0\0\0", 8) + le32(38);  // Make at 38
  tiff += Bytes("\x69\x87\x04\0\x01\0\0\0", 8) + le32(48);  // Exif directory at 48
  tiff += le32(0);
  tiff += Bytes("FUJIFILM\0\0", 10);
  tiff += Bytes("\x01\0", 2);
  tiff += Bytes("\x7c\x92\x07\0\x0e\0\0\0", 8) + le32(66);  // maker note at 66
  tiff += le32(0);
  tiff += Bytes("FUJIFILM\x0c\0\0\0\xff\xff", 14);  // its directory: 65535 entries
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff);
}

// Exif blocks that were read wrong: the orientation as a LONG, a sound
// first directory before a thumbnail directory whose value lies past the
// end, and a GPS directory linked from the third directory of the chain.
Bytes withLongOrientation(const Bytes& jpeg) {
  Bytes tiff("II*\0\x08\0\0\0", 8);
  tiff += Bytes("\x01\0", 2);
  tiff += Bytes("\x12\x01\x04\0\x01\0\0\0\x06\0\0\0", 12);  // orientation 6, a LONG
  tiff += le32(0);
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff);
}

Bytes withBrokenThumbnailDirectory(const Bytes& jpeg) {
  Bytes tiff("II*\0\x08\0\0\0", 8);
  tiff += Bytes("\x01\0", 2);
  tiff += Bytes("\x12\x01\x03\0\x01\0\0\0\x06\0\0\0", 12);  // orientation 6
  tiff += le32(26);                                           // thumbnail directory
  tiff += Bytes("\x01\0", 2);
  tiff += Bytes("\x1a\x01\x05\0\x01\0\0\0", 8) + le32(0x7FFFFFF0);  // its resolution: away
  tiff += le32(0);
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff);
}

Bytes withGpsInThirdDirectory(const Bytes& jpeg) {
  Bytes tiff("II*\0\x08\0\0\0", 8);
  tiff += Bytes("\x01\0", 2);
  tiff += Bytes("\x12\x01\x03\0\x01\0\0\0\x01\0\0\0", 12);  // orientation 1
  tiff += le32(26);                                           // second directory
  tiff += Bytes("\0\0", 2) + le32(32);                        // empty, third at 32
  tiff += Bytes("\x01\0", 2);
  tiff += Bytes("\x25\x88\x04\0\x01\0\0\0", 8) + le32(50);  // GPS directory at 50
  tiff += le32(0);
  tiff += Bytes("\x02\0", 2);
  tiff += Bytes("\x01\0\x02\0\x02\0\0\0N\0\0\0", 12);       // latitude N
  tiff += Bytes("\x02\0\x05\0\x03\0\0\0", 8) + le32(80);      // at 80
  tiff += le32(0);
  tiff += le32(48) + le32(1) + le32(51) + le32(1) + le32(2400) + le32(100);
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff);
}

// A byte that belongs to no segment, between two: the decoder passes over
// it with a warning.
Bytes withStrayByte(const Bytes& jpeg) { return jpeg.substr(0, 2) + "\x01" + jpeg.substr(2); }

// The metadata blocks the decoder reads besides Exif: an XMP packet, a
// one-chunk colour profile, an IPTC caption inside a Photoshop resource
// block, and a comment.
Bytes withXmp(const Bytes& jpeg) {
  return withSegment(jpeg, '\xE1',
                     Bytes("http://ns.adobe.com/xap/1.0/\0", 29) +
                         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"></x:xmpmeta>");
}

Bytes withIccProfile(const Bytes& jpeg) {
  Bytes profile = le32(0) + Bytes("none\x02\x10\0\0mntrRGB XYZ ", 20);
  profile.resize(128, '\0');
  return withSegment(jpeg, '\xE2', Bytes("ICC_PROFILE\0\x01\x01", 14) + profile);
}

Bytes be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// A colour profile that is carried into the PSD: its own size in its header,
// RGB data, in two chunks stored second first.
Bytes withRgbProfileInTwoChunks(const Bytes& jpeg) {
  Bytes profile = be32(300) + Bytes("none\x02\x10\0\0mntrRGB XYZ ", 20);
  profile.resize(36, '\0');
  profile += "acsp";
  profile.resize(300, '\x5A');
  const Bytes first = Bytes("ICC_PROFILE\0\x01\x02", 14) + profile.substr(0, 150);
  const Bytes second = Bytes("ICC_PROFILE\0\x02\x02", 14) + profile.substr(150);
  return withSegment(withSegment(jpeg, '\xE2', first), '\xE2', second);
}

// A JFIF block that gives no density (unit 0) and an Exif block, big-endian,
// with a resolution of 300 dots per centimetre and orientation 6.
Bytes withExifResolution(const Bytes& jpeg) {
  Bytes tiff("MM\0*\0\0\0\x08", 8);
  tiff += Bytes("\0\x04", 2);
  tiff += Bytes("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12);  // orientation 6
  tiff += Bytes("\x01\x1A\0\x05\0\0\0\x01", 8) + be32(62);     // XResolution
  tiff += Bytes("\x01\x1B\0\x05\0\0\0\x01", 8) + be32(70);     // YResolution
  tiff += Bytes("\x01\x28\0\x03\0\0\0\x01\0\x03\0\0", 12);  // centimetres
  tiff += Bytes("\0\0\0\0", 4);                                   // no next directory
  tiff += be32(300) + be32(1) + be32(600) + be32(2);
  const Bytes jfif("JFIF\0\x01\x02\0\0\x01\0\x01\0\0", 14);
  return withSegment(withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff), '\xE0', jfif);
}

Bytes withIptc(const Bytes& jpeg) {
  const Bytes caption = "a caption";
  Bytes record = Bytes("\x1C\x02\x78\0", 4);
  record[3] = static_cast<char>(caption.size());
  record += caption;
  Bytes resource = Bytes("8BIM\x04\x04\0\0\0\0\0", 11);
  resource += static_cast<char>(record.size());
  resource += record;
  if (resource.size() % 2 != 0) resource += '\0';
  return withSegment(jpeg, '\xED', Bytes("Photoshop 3.0\0", 14) + resource);
}

Bytes withComment(const Bytes& jpeg) { return withSegment(jpeg, '\xFE', "made for the fuzzer"); }

Bytes be16(uint16_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// A big-endian Exif block as a camera writes it: make, orientation 6, an
// Exif directory with the date taken, and a GPS directory with a latitude,
// so the fuzzer has a location to strip and offsets of every kind to bend.
Bytes withCameraExif(const Bytes& jpeg) {
  const auto entry = [](uint16_t tag, uint16_t type, uint32_t count, const Bytes& value) {
    return be16(tag) + be16(type) + be32(count) + value;
  };
  // The first directory at 8: four entries, then its values.
  const uint32_t make = 8 + 2 + 4 * 12 + 4, exif = make + 6, date = exif + 18, gps = date + 20;
  const uint32_t latitude = gps + 2 + 2 * 12 + 4;
  Bytes tiff("MM\0*\0\0\0\x08", 8);
  tiff += be16(4) + entry(0x010F, 2, 6, be32(make)) + entry(0x0112, 3, 1, be16(6) + be16(0));
  tiff += entry(0x8769, 4, 1, be32(exif)) + entry(0x8825, 4, 1, be32(gps)) + be32(0);
  tiff += Bytes("Canon\0", 6);
  tiff += be16(1) + entry(0x9003, 2, 20, be32(date)) + be32(0);
  tiff += Bytes("2024:05:17 10:30:00\0", 20);
  tiff += be16(2) + entry(0x0001, 2, 2, Bytes("N\0\0\0", 4)) + entry(0x0002, 5, 3, be32(latitude));
  tiff += be32(0) + be32(48) + be32(1) + be32(51) + be32(1) + be32(2400) + be32(100);
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff);
}

const Bytes kXmpTag("http://ns.adobe.com/xap/1.0/\0", 29);
const Bytes kGuid = "0123456789ABCDEF0123456789ABCDEF";

Bytes xmpPacket(const Bytes& attributes, const Bytes& properties) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF"
         " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\""
         " xmlns:exif=\"http://ns.adobe.com/exif/1.0/\""
         " xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\""
         " xmlns:Iptc4xmpExt=\"http://iptc.org/std/Iptc4xmpExt/2008-02-29/\"" +
         attributes + ">" + properties +
         "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
}

// An XMP packet with the orientation and a GPS position as an attribute, as
// an element and inside a location structure.
Bytes withGpsXmp(const Bytes& jpeg) {
  return withSegment(
      jpeg, '\xE1',
      kXmpTag + xmpPacket(" tiff:Orientation=\"6\" exif:GPSLatitude=\"48,51.4N\"",
                          "<exif:GPSAltitude>35/1</exif:GPSAltitude>"
                          "<Iptc4xmpExt:LocationShown><rdf:Bag><rdf:li rdf:parseType=\"Resource\">"
                          "<exif:GPSLongitude>2,21.05E</exif:GPSLongitude>"
                          "</rdf:li></rdf:Bag></Iptc4xmpExt:LocationShown>"));
}

Bytes extendedChunk(uint32_t fullLength, uint32_t offset, const Bytes& piece) {
  return Bytes("http://ns.adobe.com/xmp/extension/\0", 35) + kGuid + be32(fullLength) +
         be32(offset) + piece;
}

// A main packet naming an extended one, and the extended packet's chunks:
// all of them stored second first, one missing, or one claiming 2 GiB.
enum class Extended { Complete, Incomplete, Oversized };

Bytes withExtendedXmp(const Bytes& jpeg, Extended kind) {
  const Bytes extended =
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF"
      " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
      " xmlns:exif=\"http://ns.adobe.com/exif/1.0/\">"
      "<rdf:Description rdf:about=\"\" exif:GPSLatitude=\"1,2N\"/></rdf:RDF></x:xmpmeta>";
  const auto full = static_cast<uint32_t>(extended.size());
  const size_t half = extended.size() / 2;
  Bytes out = withSegment(jpeg, '\xE1', extendedChunk(full, 0, extended.substr(0, half)));
  switch (kind) {
    case Extended::Complete:
      out = withSegment(out, '\xE1', extendedChunk(full, static_cast<uint32_t>(half),
                                                   extended.substr(half)));
      break;
    case Extended::Incomplete:
      break;
    case Extended::Oversized:
      out = withSegment(out, '\xE1', extendedChunk(0x7FFFFFFF, static_cast<uint32_t>(half),
                                                   extended.substr(half)));
      break;
  }
  return withSegment(out, '\xE1',
                     kXmpTag + xmpPacket(" xmpNote:HasExtendedXMP=\"" + kGuid + "\"", ""));
}

Bytes withBrokenXmp(const Bytes& jpeg) {
  return withSegment(jpeg, '\xE1', kXmpTag + xmpPacket("", "<a>").substr(0, 200));
}

Bytes withDoctypeXmp(const Bytes& jpeg) {
  return withSegment(jpeg, '\xE1',
                     kXmpTag + "<!DOCTYPE x [<!ENTITY a \"aaaa\">]>" + xmpPacket("", "&a;"));
}

// Packets that cost time or a wrong answer before: a repeated attribute, a
// drone's position in its own namespace, a position in a namespace no list
// knows, many orientation properties, and an extended packet whose many
// declarations every description once received.
Bytes withXmpAttributes(const Bytes& jpeg, const Bytes& namespaces, const Bytes& attributes) {
  return withSegment(jpeg, '\xE1', kXmpTag + xmpPacket(namespaces + attributes, ""));
}

Bytes withRepeatedAttributeXmp(const Bytes& jpeg) {
  return withXmpAttributes(jpeg, "", " tiff:Orientation=\"1\" tiff:Orientation=\"6\"");
}

Bytes withDroneXmp(const Bytes& jpeg) {
  return withXmpAttributes(
      jpeg, " xmlns:drone-dji=\"http://www.dji.com/drone-dji/1.0/\"",
      " drone-dji:GpsLatitude=\"48.856614\" drone-dji:GpsLongitude=\"2.352222\""
      " drone-dji:AbsoluteAltitude=\"+85.20\" drone-dji:RelativeAltitude=\"+50.10\""
      " drone-dji:LRFTargetLat=\"48.8570\" drone-dji:GimbalPitchDegree=\"-90.0\"");
}

Bytes withUnknownLocationXmp(const Bytes& jpeg) {
  return withXmpAttributes(jpeg, " xmlns:sky=\"http://example.com/drone/1.0/\"",
                           " sky:Latitude=\"48.85\" sky:Longitude=\"2.35\"");
}

Bytes withManyOrientationsXmp(const Bytes& jpeg) {
  Bytes properties;
  for (int i = 0; i < 1500; ++i) properties += "<tiff:Orientation>6</tiff:Orientation>";
  return withSegment(jpeg, '\xE1', kXmpTag + xmpPacket("", properties));
}

Bytes withManyDeclarationsExtendedXmp(const Bytes& jpeg, int count) {
  Bytes declarations, descriptions;
  for (int i = 0; i < count; ++i) {
    const Bytes n = std::to_string(i);
    declarations += " xmlns:ns" + n + "=\"http://example.com/namespace/number/" + n + "/\"";
    descriptions += "<rdf:Description rdf:about=\"\" ns" + n + ":p=\"" + n + "\"/>";
  }
  const Bytes extended = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF"
                         " xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"" +
                         declarations + ">" + descriptions + "</rdf:RDF></x:xmpmeta>";
  const auto full = static_cast<uint32_t>(extended.size());
  constexpr size_t kPiece = 65000;
  Bytes out = jpeg;
  // Put in after the start-of-image marker one by one, so the last first.
  for (size_t at = (extended.size() - 1) / kPiece * kPiece;; at -= kPiece) {
    out = withSegment(out, '\xE1', extendedChunk(full, static_cast<uint32_t>(at),
                                                 extended.substr(at, kPiece)));
    if (at == 0) break;
  }
  return withSegment(out, '\xE1',
                     kXmpTag + xmpPacket(" xmpNote:HasExtendedXMP=\"" + kGuid + "\"", ""));
}

Bytes photoshopResource(uint16_t id, const Bytes& data) {
  Bytes block = "8BIM" + be16(id) + Bytes(2, '\0') + be32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() % 2 != 0) block += '\0';
  return block;
}

Bytes iptcDataset(uint8_t dataset, const Bytes& text) {
  return Bytes{'\x1C', '\x02', static_cast<char>(dataset)} +
         be16(static_cast<uint16_t>(text.size())) + text;
}

// IPTC records in Photoshop blocks: a caption, by-line and copyright after
// another resource, split over two APP13 segments, with a dataset running
// past its record, or behind a block whose length runs past the segment.
enum class Iptc { Whole, Split, DatasetTooLong, BlockTooLong };

Bytes withPhotoshopIptc(const Bytes& jpeg, Iptc kind) {
  Bytes record = iptcDataset(0x78, "Eiffel Tower at dawn") + iptcDataset(0x50, "Jane Doe") +
                 iptcDataset(0x74, "(c) 2024 Jane Doe");
  if (kind == Iptc::DatasetTooLong) record += Bytes("\x1C\x02\x78\x7F\xFF" "cut", 8);
  Bytes blocks = photoshopResource(0x0425, Bytes(16, 'd')) + photoshopResource(1028, record);
  if (kind == Iptc::BlockTooLong) blocks = "8BIM" + be16(0x0425) + Bytes(2, '\0') + be32(0xFFFF) + blocks;
  const Bytes tag("Photoshop 3.0\0", 14);
  if (kind != Iptc::Split) return withSegment(jpeg, '\xED', tag + blocks);
  // Segments put in after the start-of-image marker, so the second first.
  return withSegment(withSegment(jpeg, '\xED', tag + blocks.substr(30)), '\xED',
                     tag + blocks.substr(0, 30));
}

// Numbers in a TIFF structure's byte order.
struct Order {
  bool big;
  Bytes u16(uint32_t v) const {
    const char a = static_cast<char>(v & 0xFF), b = static_cast<char>(v >> 8 & 0xFF);
    return big ? Bytes{b, a} : Bytes{a, b};
  }
  Bytes u32(uint32_t v) const {
    return big ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
  }
  Bytes header() const { return big ? Bytes("MM\0*", 4) : Bytes("II*\0", 4); }
};

struct Tag {
  uint16_t tag;
  uint16_t type;  // 2 ASCII, 3 SHORT, 4 LONG, 5 RATIONAL, 7 UNDEFINED
  uint32_t count;
  Bytes value;    // in the structure's byte order
};

Tag ascii(uint16_t tag, const std::string& text) {
  return {tag, 2, static_cast<uint32_t>(text.size() + 1), text + '\0'};
}
Tag shortTag(Order o, uint16_t tag, uint32_t v) { return {tag, 3, 1, o.u16(v)}; }
Tag longTag(Order o, uint16_t tag, uint32_t v) { return {tag, 4, 1, o.u32(v)}; }
Tag rational(Order o, uint16_t tag, uint32_t n, uint32_t d) { return {tag, 5, 1, o.u32(n) + o.u32(d)}; }

// A directory that starts at offset `at` (as its offsets count), with the
// values that do not fit four bytes right after it.
Bytes directory(Order o, const std::vector<Tag>& tags, uint32_t at, uint32_t next = 0) {
  Bytes entries = o.u16(static_cast<uint32_t>(tags.size())), data;
  const uint32_t dataAt = at + 2 + 12 * static_cast<uint32_t>(tags.size()) + 4;
  for (const Tag& t : tags) {
    entries += o.u16(t.tag) + o.u16(t.type) + o.u32(t.count);
    Bytes value = t.value;
    if (value.size() <= 4) {
      value.resize(4, '\0');
      entries += value;
    } else {
      entries += o.u32(dataAt + static_cast<uint32_t>(data.size()));
      data += value;
      if (data.size() % 2 != 0) data += '\0';
    }
  }
  return entries + o.u32(next) + data;
}

// How a maker's note lays out its directory, for a note that starts at
// offset `at` of the Exif structure.
using MakerNote = Bytes (*)(Order exif, uint32_t at);

Bytes canonNote(Order o, uint32_t at) {  // a bare directory, offsets of the structure
  return directory(o, {{0x0001, 3, 4, o.u16(2) + o.u16(0) + o.u16(1) + o.u16(4)},
                       ascii(0x0006, "Canon EOS 5D Mark IV"), longTag(o, 0x0008, 1234567)},
                   at);
}
Bytes nikonNote(Order, uint32_t) {  // a structure of its own after "Nikon"
  const Order inner{true};
  return Bytes("Nikon\0\x02\x10\0\0", 10) + inner.header() + inner.u32(8) +
         directory(inner, {ascii(0x0002, "NIKON D850 firmware"), shortTag(inner, 0x0012, 5),
                           {0x0011, 4, 1, inner.u32(80)}},
                   8);
}
Bytes olympusNote(Order, uint32_t) {  // offsets from the note's start
  const Order inner{false};
  return Bytes("OLYMPUS\0II\x03\0", 12) +
         directory(inner, {ascii(0x0207, "E-M5 Mark III camera"), shortTag(inner, 0x0200, 1)}, 12);
}
Bytes sonyNote(Order o, uint32_t at) {  // offsets of the structure after a header
  return Bytes("SONY DSC \0\0\0", 12) +
         directory(o, {longTag(o, 0xb020, 3), ascii(0xb001, "ILCE-7M3 creative style")}, at + 12);
}
Bytes fujifilmNote(Order, uint32_t) {  // little-endian, offsets from the note's start
  const Order inner{false};
  return Bytes("FUJIFILM", 8) + inner.u32(12) +
         directory(inner, {ascii(0x0000, "0130"), ascii(0x1000, "X-T3 quality NORMAL")}, 12);
}
Bytes panasonicNote(Order o, uint32_t at) {
  return Bytes("Panasonic\0\0\0", 12) +
         directory(o, {shortTag(o, 0x0001, 2), ascii(0x0051, "DC-GH5 lens name here")}, at + 12);
}
Bytes appleNote(Order, uint32_t) {  // big-endian, offsets from the note's start
  const Order inner{true};
  return Bytes("Apple iOS\0\0\x01MM", 14) +
         directory(inner, {longTag(inner, 0x0001, 14), ascii(0x000b, "an iPhone 12 run id")}, 14);
}

// The Exif block a camera writes: make, model, orientation and resolution
// in the first directory, then the Exif directory with the exposure, the
// date and the maker's note.
Bytes withCameraExif(const Bytes& jpeg, Order o, const std::string& make, const std::string& model,
                     uint32_t orientation, MakerNote note) {
  const std::vector<Tag> first = {ascii(0x010f, make),
                                  ascii(0x0110, model),
                                  shortTag(o, 0x0112, orientation),
                                  rational(o, 0x011a, 300, 1),
                                  rational(o, 0x011b, 300, 1),
                                  shortTag(o, 0x0128, 2),
                                  longTag(o, 0x8769, 0)};
  const uint32_t exifAt = static_cast<uint32_t>(8 + directory(o, first, 8).size());
  std::vector<Tag> exif = {rational(o, 0x829a, 1, 250), rational(o, 0x829d, 28, 10),
                           shortTag(o, 0x8827, 400), ascii(0x9003, "2024:05:17 10:42:07"),
                           {0x927c, 7, 0, Bytes()}, longTag(o, 0xa002, 8), longTag(o, 0xa003, 8)};
  // The note is the only value after the other long ones: its place is
  // known once their sizes are.
  uint32_t noteAt = exifAt + 2 + 12 * static_cast<uint32_t>(exif.size()) + 4;
  for (const Tag& t : exif) {
    if (t.value.size() > 4) noteAt += static_cast<uint32_t>(t.value.size() + t.value.size() % 2);
  }
  Bytes noteBytes = note(o, noteAt);
  if (noteBytes.size() <= 4) noteBytes.resize(5, '\0');
  exif[4] = {0x927c, 7, static_cast<uint32_t>(noteBytes.size()), noteBytes};
  std::vector<Tag> firstWithPointer = first;
  firstWithPointer.back() = longTag(o, 0x8769, exifAt);
  const Bytes tiff = o.header() + o.u32(8) + directory(o, firstWithPointer, 8) +
                     directory(o, exif, exifAt);
  return withSegment(jpeg, '\xE1', Bytes("Exif\0\0", 6) + tiff);
}

Bytes parameters(const std::vector<std::string>& params) {
  Bytes joined;
  for (size_t i = 0; i < params.size(); ++i) {
    if (i > 0) joined += '\0';
    joined += params[i];
  }
  return joined;
}

void save(const fs::path& folder, const std::string& name, const Bytes& bytes) {
  fs::create_directories(folder);
  std::FILE* file = std::fopen((folder / name).c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::abort();
  }
}

// Little-endian 32-bit numbers, as the watermark geometry target reads them.
Bytes numbers(std::initializer_list<int64_t> values) {
  Bytes bytes;
  for (const int64_t value : values) {
    const auto word = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift & 0xFF);
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-seeds CORPUS-FOLDER\n");
    return 2;
  }
  const fs::path corpus = argv[1];
  const Bytes colour = encode({8, 8, 24}, FIF_JPEG, JPEG_QUALITYGOOD | JPEG_BASELINE);
  const Bytes grey = encode({8, 6, 8}, FIF_JPEG, JPEG_QUALITYNORMAL | JPEG_BASELINE);
  const Bytes progressive = encode({16, 16, 24}, FIF_JPEG, JPEG_QUALITYGOOD | JPEG_PROGRESSIVE);
  const Bytes subsampled = encode({17, 9, 24}, FIF_JPEG, JPEG_QUALITYNORMAL | JPEG_SUBSAMPLING_420);
  const Bytes pngAlpha = encode({6, 5, 32}, FIF_PNG, PNG_Z_BEST_COMPRESSION);
  const Bytes pngGrey = encode({5, 4, 8}, FIF_PNG, PNG_Z_BEST_COMPRESSION);
  const Bytes bmp = encode({5, 3, 24}, FIF_BMP, BMP_DEFAULT);
  const Bytes bmpAlpha = encode({4, 4, 32}, FIF_BMP, BMP_DEFAULT);

  const fs::path convert = corpus / "convert";
  save(convert, "colour.jpg", colour);
  save(convert, "grey.jpg", grey);
  save(convert, "progressive.jpg", progressive);
  save(convert, "subsampled.jpg", subsampled);
  save(convert, "exif.jpg", withExif(colour));
  save(convert, "thumbnail.jpg", withThumbnail(colour, grey));
  save(convert, "xmp.jpg", withXmp(grey));
  save(convert, "icc.jpg", withIccProfile(grey));
  save(convert, "iptc.jpg", withIptc(grey));
  save(convert, "comment.jpg", withComment(grey));
  save(convert, "rgb-profile.jpg", withRgbProfileInTwoChunks(colour));
  save(convert, "resolution.jpg", withExifResolution(colour));
  save(convert, "exif-directory-at-0.jpg", withExifDirectoryAtZero(colour));
  save(convert, "exif-self-linked.jpg", withSelfLinkedExif(colour));
  save(convert, "fujifilm-maker-note.jpg", withFujifilmMakerNote(grey));
  save(convert, "all-three.jpg",
       withPhotoshopIptc(withGpsXmp(withCameraExif(colour)), Iptc::Whole));
  save(convert, "stray-byte.jpg", withStrayByte(withExif(colour)));
  save(convert, "exif-orientation-long.jpg", withLongOrientation(colour));
  save(convert, "exif-broken-thumbnail-directory.jpg", withBrokenThumbnailDirectory(colour));
  // Camera blocks with maker notes of several layouts.
  struct Camera {
    const char* file;
    Order order;
    const char* make;
    const char* model;
    uint32_t orientation;
    MakerNote note;
  };
  const Camera cameras[] = {
      {"camera-canon.jpg", {false}, "Canon", "Canon EOS 5D Mark IV", 6, canonNote},
      {"camera-nikon.jpg", {true}, "NIKON CORPORATION", "NIKON D850", 8, nikonNote},
      {"camera-olympus.jpg", {false}, "OLYMPUS IMAGING CORP.", "E-M5MarkIII", 1, olympusNote},
      {"camera-sony.jpg", {false}, "SONY", "ILCE-7M3", 3, sonyNote},
      {"camera-fujifilm.jpg", {false}, "FUJIFILM", "X-T3", 1, fujifilmNote},
      {"camera-panasonic.jpg", {false}, "Panasonic", "DC-GH5", 6, panasonicNote},
      {"camera-apple.jpg", {true}, "Apple", "iPhone 12", 6, appleNote},
  };
  for (const Camera& c : cameras) {
    save(convert, c.file, withCameraExif(colour, c.order, c.make, c.model, c.orientation, c.note));
  }

  const fs::path metadata = corpus / "photo_metadata";
  save(metadata, "rgb-profile.jpg", withRgbProfileInTwoChunks(colour));
  save(metadata, "resolution.jpg", withExifResolution(colour));
  save(metadata, "icc.jpg", withIccProfile(grey));
  save(metadata, "jfif.jpg", colour);
  save(metadata, "exif-directory-at-0.jpg", withExifDirectoryAtZero(colour));
  save(metadata, "exif-self-linked.jpg", withSelfLinkedExif(colour));
  save(metadata, "exif-camera-gps.jpg", withCameraExif(grey));
  save(metadata, "xmp-gps.jpg", withGpsXmp(grey));
  save(metadata, "xmp-extended.jpg", withExtendedXmp(grey, Extended::Complete));
  save(metadata, "xmp-extended-incomplete.jpg", withExtendedXmp(grey, Extended::Incomplete));
  save(metadata, "xmp-extended-oversized.jpg", withExtendedXmp(grey, Extended::Oversized));
  save(metadata, "xmp-broken.jpg", withBrokenXmp(grey));
  save(metadata, "xmp-doctype.jpg", withDoctypeXmp(grey));
  save(metadata, "iptc.jpg", withPhotoshopIptc(grey, Iptc::Whole));
  save(metadata, "iptc-split.jpg", withPhotoshopIptc(grey, Iptc::Split));
  save(metadata, "iptc-dataset-too-long.jpg", withPhotoshopIptc(grey, Iptc::DatasetTooLong));
  save(metadata, "photoshop-block-too-long.jpg", withPhotoshopIptc(grey, Iptc::BlockTooLong));
  save(metadata, "all-three.jpg",
       withPhotoshopIptc(withGpsXmp(withCameraExif(colour)), Iptc::Whole));
  save(metadata, "exif-orientation-long.jpg", withLongOrientation(grey));
  save(metadata, "exif-broken-thumbnail-directory.jpg", withBrokenThumbnailDirectory(grey));
  save(metadata, "exif-gps-in-third-directory.jpg", withGpsInThirdDirectory(grey));
  save(metadata, "stray-byte-before-exif.jpg", withStrayByte(withCameraExif(grey)));
  save(metadata, "xmp-repeated-attribute.jpg", withRepeatedAttributeXmp(grey));
  save(metadata, "xmp-drone.jpg", withDroneXmp(grey));
  save(metadata, "xmp-unknown-location.jpg", withUnknownLocationXmp(grey));
  save(metadata, "xmp-many-orientations.jpg", withManyOrientationsXmp(grey));
  save(metadata, "xmp-extended-many-declarations.jpg", withManyDeclarationsExtendedXmp(grey, 300));

  const fs::path stamp = corpus / "watermark_image";
  save(stamp, "alpha.png", pngAlpha);
  save(stamp, "grey.png", pngGrey);
  save(stamp, "plain.bmp", bmp);
  save(stamp, "alpha.bmp", bmpAlpha);
  save(stamp, "photo.jpg", grey);

  // Image width and height less one, frame on, its left, top, right and
  // bottom sides, boundary, position, x and y offset, stamp width and
  // height; then the number of text lines less one, each line's width and
  // height, leading, padding and alignment.
  constexpr int64_t kMin = INT32_MIN, kMax = INT32_MAX;
  const fs::path geometry = corpus / "watermark_geometry";
  save(geometry, "defaults",
       numbers({639, 479, 0, 20, 20, 20, 20, 0, 8, 10, 10, 120, 18, 0, 120, 18, 0, 0, 0}));
  save(geometry, "frame-sides-min",
       numbers({639, 479, 1, kMin, kMin, kMin, kMin, 1, 4, 10, 10, 120, 18, 0, 120, 18, 0, 0, 0}));
  save(geometry, "frame-left-min-far",
       numbers({639, 479, 1, kMin, 0, 0, 0, 1, 2, 10, 10, 120, 18, 0, 120, 18, 0, 0, 0}));
  save(geometry, "frame-sides-max",
       numbers({639, 479, 1, kMax, kMax, kMax, kMax, 1, 0, 10, 10, 120, 18, 0, 120, 18, 0, 0, 0}));
  save(geometry, "offsets-max",
       numbers({639, 479, 0, 0, 0, 0, 0, 0, 0, kMax, kMax, 120, 18, 0, 120, 18, 0, 0, 0}));
  save(geometry, "offsets-min-far",
       numbers({639, 479, 0, 0, 0, 0, 0, 0, 8, kMin, kMin, 120, 18, 0, 120, 18, 0, 0, 0}));
  save(geometry, "huge-stamp-centred",
       numbers({29999, 29999, 0, 0, 0, 0, 0, 0, 4, 0, 0, kMax, kMax, 0, 120, 18, 0, 0, 0}));
  save(geometry, "padding-2-30",
       numbers({639, 479, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 120, 18, 0, int64_t{1} << 30, 2}));
  save(geometry, "padding-min",
       numbers({639, 479, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 120, 18, 80, 18, 0, kMin, 2}));
  save(geometry, "leading-max",
       numbers({639, 479, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3, 120, 18, 80, 18, 40, 18, 9, 18,
                kMax, 5, 1}));
  save(geometry, "leading-min",
       numbers({639, 479, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 3, 120, 18, 80, 18, 40, 18, 9, 18,
                kMin, kMax, 2}));

  const fs::path signature = corpus / "signature";
  save(signature, "jpeg", colour.substr(0, 64));
  save(signature, "png", pngGrey.substr(0, 64));
  save(signature, "bmp", bmp.substr(0, 64));
  save(signature, "psd", Bytes("8BPS\0\x01", 6));
  save(signature, "cr2", Bytes("II*\0\x10\0\0\0CR\x02\0", 12));
  save(signature, "djvu", Bytes("AT&TFORM\0\0\0\x10" "DJVU", 16));
  save(signature, "gif", Bytes("GIF89a\x01\0\x01\0", 10));
  save(signature, "short", Bytes("\xFF", 1));

  const fs::path options = corpus / "options";
  save(options, "input", parameters({"-i", "photo.jpg"}));
  save(options, "long", parameters({"--input=in/", "--output=out/", "--conversion=psd", "-q"}));
  save(options, "quoted", parameters({"-i", "\"my", "holiday", "photos\"", "-o", "\"out\""}));
  save(options, "settings",
       parameters({"-i", "a.jpg", "--width=640", "--height=$1E0", "--resize-algorithm=lanczos",
                   "--wm-text=\"Sample", "text\"", "--wm-opacity=%1010", "--rotate=-90.5"}));
  save(options, "modes", parameters({"-T", "shots/"}));
  save(options, "help", parameters({"--HELP", "-i"}));
  save(options, "missing", parameters({"-i", "-o"}));
  save(options, "profile", parameters({"--profile=absent.ini", "-i", "x.jpg"}));
  std::printf("wrote the seed corpora under %s\n", corpus.c_str());
  return 0;
}
