#pragma once
// What cameras and editors write beside the pixels, made byte by byte: an
// Exif block with make, model, date, copyright and a GPS position, XMP
// packets (with an extended part), and IPTC records in Photoshop blocks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/jpeg_fixtures.h"

namespace support {

inline constexpr uint16_t kExifOrientationTag = 0x0112;
inline constexpr uint16_t kExifGpsTag = 0x8825;

// A camera's Exif block: Make "Canon", Model "Canon EOS 5D", the
// orientation, Copyright "Jane Doe", an Exif directory with
// DateTimeOriginal 2024:05:17 10:30:00 and, with gps, a GPS directory at
// 48 deg 51' 24" N, 2 deg 21' 3" E (Paris).
inline Tiff cameraExif(bool bigEndian = false, uint16_t orientation = 1, bool gps = true) {
  const uint32_t entries = gps ? 6 : 5;
  const uint32_t data = 8 + 2 + 12 * entries + 4;
  const uint32_t make = data, model = make + 6, copyright = model + 14;
  const uint32_t exif = copyright + 10, date = exif + 18, gpsAt = date + 20;
  const uint32_t latitude = gpsAt + 66, longitude = latitude + 24;
  // ASCII values of four bytes or fewer, and bytes, stand in the value
  // field in file order, whatever the byte order.
  const auto inlineEntry = [](Tiff& t, uint16_t tag, uint16_t type, uint32_t count,
                              const std::string& four) -> Tiff& {
    return t.u16(tag).u16(type).u32(count).raw(four);
  };
  Tiff tiff(bigEndian);
  tiff.header(8).u16(static_cast<uint16_t>(entries));
  tiff.entry(0x010F, 2, 6, make).entry(0x0110, 2, 13, model);
  tiff.shortEntry(kExifOrientationTag, orientation);
  tiff.entry(0x8298, 2, 9, copyright).entry(0x8769, 4, 1, exif);
  if (gps) tiff.entry(kExifGpsTag, 4, 1, gpsAt);
  tiff.u32(0);
  tiff.raw(std::string("Canon\0", 6)).raw(std::string("Canon EOS 5D\0\0", 14));
  tiff.raw(std::string("Jane Doe\0\0", 10));
  tiff.u16(1).entry(0x9003, 2, 20, date).u32(0);
  tiff.raw(std::string("2024:05:17 10:30:00\0", 20));
  if (gps) {
    tiff.u16(5);
    inlineEntry(tiff, 0x0000, 1, 4, std::string("\x02\x03\0\0", 4));
    inlineEntry(tiff, 0x0001, 2, 2, std::string("N\0\0\0", 4));
    tiff.entry(0x0002, 5, 3, latitude);
    inlineEntry(tiff, 0x0003, 2, 2, std::string("E\0\0\0", 4));
    tiff.entry(0x0004, 5, 3, longitude);
    tiff.u32(0);
    tiff.u32(48).u32(1).u32(51).u32(1).u32(2400).u32(100);
    tiff.u32(2).u32(1).u32(21).u32(1).u32(300).u32(100);
  }
  return tiff;
}

inline std::string exifSegment(const Tiff& tiff) {
  return jpegSegment(0xE1, std::string("Exif\0\0", 6) + tiff.bytes());
}

inline const std::string kXmpNamespaces =
    " xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\""
    " xmlns:exif=\"http://ns.adobe.com/exif/1.0/\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\"";

// An XMP packet as Adobe's toolkit writes it: the packet wrapper, one
// description with these attributes and property elements.
inline std::string xmpPacket(const std::string& attributes, const std::string& properties,
                             const std::string& namespaces = kXmpNamespaces) {
  return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
         " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
         "  <rdf:Description rdf:about=\"\"" +
         namespaces + attributes + ">\n" + properties +
         "  </rdf:Description>\n"
         " </rdf:RDF>\n"
         "</x:xmpmeta>\n"
         "<?xpacket end=\"w\"?>";
}

// A packet with what a camera or an editor puts there: the creator, the
// orientation (attribute), and the GPS position (attributes and an element).
inline std::string cameraXmp(const std::string& orientation = "6") {
  return xmpPacket(" tiff:Orientation=\"" + orientation +
                       "\" exif:GPSLatitude=\"48,51.4N\" exif:GPSLongitude=\"2,21.05E\"",
                   "   <dc:creator><rdf:Seq><rdf:li>Jane Doe</rdf:li></rdf:Seq></dc:creator>\n"
                   "   <exif:GPSAltitude>35/1</exif:GPSAltitude>\n");
}

inline std::string xmpSegment(const std::string& packet) {
  return jpegSegment(0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + packet);
}

inline std::string bigEndian32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

// One chunk of an extended packet: its GUID, the whole packet's length,
// where this piece starts in it.
inline std::string extendedXmpChunk(const std::string& guid, uint32_t fullLength, uint32_t offset,
                                    const std::string& piece) {
  return jpegSegment(0xE1, std::string("http://ns.adobe.com/xmp/extension/\0", 35) + guid +
                               bigEndian32(fullLength) + bigEndian32(offset) + piece);
}

// The whole extended packet in chunks of at most pieceBytes.
inline std::string extendedXmpChunks(const std::string& guid, const std::string& packet,
                                     size_t pieceBytes = 65400) {
  std::string chunks;
  for (size_t at = 0; at < packet.size(); at += pieceBytes) {
    chunks += extendedXmpChunk(guid, static_cast<uint32_t>(packet.size()),
                               static_cast<uint32_t>(at), packet.substr(at, pieceBytes));
  }
  return chunks;
}

inline const std::string kExtendedGuid = "0123456789ABCDEF0123456789ABCDEF";

// An extended packet with a history property in a namespace that only its
// own rdf:RDF element declares.
inline std::string extendedXmp(const std::string& filler = "") {
  return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">"
         "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\""
         " xmlns:crs=\"http://ns.adobe.com/camera-raw-settings/1.0/\">"
         "<rdf:Description rdf:about=\"\" crs:Exposure2012=\"+0.35\">"
         "<crs:History>" + filler + "</crs:History>"
         "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

// One IPTC dataset of record 2: 0x1C, record, dataset, length, text.
inline std::string iptcDataset(uint8_t dataset, const std::string& text) {
  return std::string{'\x1C', '\x02', static_cast<char>(dataset), static_cast<char>(text.size() >> 8),
                     static_cast<char>(text.size() & 0xFF)} +
         text;
}

// A caption, a by-line and a copyright notice.
inline std::string iptcRecord() {
  return iptcDataset(0x78, "Eiffel Tower at dawn") + iptcDataset(0x50, "Jane Doe") +
         iptcDataset(0x74, "(c) 2024 Jane Doe");
}

// A Photoshop resource block: "8BIM", the id, an empty name, the length,
// the data padded to even.
inline std::string photoshopResource(uint16_t id, const std::string& data) {
  std::string block = std::string("8BIM") + static_cast<char>(id >> 8) +
                      static_cast<char>(id & 0xFF) + std::string(2, '\0') +
                      bigEndian32(static_cast<uint32_t>(data.size())) + data;
  if (data.size() % 2 != 0) block += '\0';
  return block;
}

// APP13 segments carrying the blocks, cut into pieces of at most pieceBytes.
inline std::string photoshopSegments(const std::string& blocks, size_t pieceBytes = 65500) {
  std::string segments;
  for (size_t at = 0; at < blocks.size(); at += pieceBytes) {
    segments += jpegSegment(0xED, std::string("Photoshop 3.0\0", 14) + blocks.substr(at, pieceBytes));
  }
  return segments;
}

// A photo with all three blocks, as a camera and an editor leave it.
inline std::string photoWithMetadata(unsigned width, unsigned height, uint16_t orientation) {
  return withSegments(makeJpegBytes(width, height),
                      exifSegment(cameraExif(false, orientation)) +
                          xmpSegment(cameraXmp(std::to_string(orientation))) +
                          photoshopSegments(photoshopResource(0x0425, std::string(16, 'd')) +
                                            photoshopResource(1028, iptcRecord())));
}

}  // namespace support
