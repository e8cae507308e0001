#pragma once
// An XMP packet read as far as the PSD needs it: whether it holds together,
// and the few properties that change on the way (the orientation, the GPS
// position, the pointer to an extended packet).
//
// The reader is the project's own and small: elements, attributes,
// namespaces, comments, processing instructions and CDATA sections. It
// refuses a document type declaration, an undeclared prefix, elements that
// do not nest, a second root, text outside the root, nesting deeper than
// kMaxXmpDepth, more than kMaxXmpNodes elements and attributes, and bytes
// that are not UTF-8. Entities are left as written.
#include <cstddef>
#include <string>
#include <string_view>

namespace kelvaro::engine {

// Far deeper than any XMP writer nests (about eight levels).
inline constexpr size_t kMaxXmpDepth = 256;
// Elements and attributes together. A camera's packet holds about a hundred,
// an editor's with its whole edit history some thousands; large packets are
// large by their values (a depth map in base64), not by their count. It
// bounds the reader's memory at some tens of MiB whatever the packet holds.
inline constexpr size_t kMaxXmpNodes = size_t{1} << 18;

// Whether packet is one well-formed XML document in UTF-8 with an rdf:RDF
// element.
bool IsWellFormedXmp(std::string_view packet);

// The value of the packet's xmpNote:HasExtendedXMP property: the GUID that
// the extended packet's chunks carry. Empty when there is none or the packet
// does not hold together.
std::string ExtendedXmpGuid(std::string_view packet);

// The main packet with the properties of the extended one moved into its
// rdf:RDF element (each description given the namespaces it was declared
// in) and xmpNote:HasExtendedXMP removed, as Photoshop joins them on
// opening. Empty when either packet does not hold together.
std::string MergeExtendedXmp(std::string_view main, std::string_view extended);

// Sets every tiff:Orientation property to 1, as an attribute or as an
// element. True when one said anything else.
bool SetXmpOrientationUpright(std::string& packet);

// Removes every exif:GPS... property (GPSLatitude, GPSLongitude,
// GPSAltitude, GPSTimeStamp, ...), wherever it stands, also inside a
// structure such as Iptc4xmpExt:LocationShown; names of places stay. True
// when there was one.
bool RemoveXmpGps(std::string& packet);

// Whether the packet has an exif:GPS... property; also true for a packet
// that does not hold together, whose properties cannot be told.
bool HasXmpGps(std::string_view packet);

}  // namespace kelvaro::engine
