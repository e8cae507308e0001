#pragma once
// An XMP packet read as far as the PSD needs it: whether it holds together,
// and the few properties that change on the way (the orientation, the
// position where the photo was taken, the pointer to an extended packet).
//
// The packet is parsed by expat, the XML parser Adobe's XMP toolkit reads
// packets with, so a packet that goes into the PSD is one that Photoshop and
// the editors built on that toolkit read too. It refuses what XML refuses
// (elements that do not nest, a second root, an undeclared prefix, a
// repeated attribute, an unknown entity, bytes that are not UTF-8), and
// this reader refuses besides a document type declaration, nesting deeper
// than kMaxXmpDepth and more than kMaxXmpNodes elements and attributes.
// Every change is made on the packet's own bytes, at the positions the
// parse found, and all changes of one kind in one pass over the text.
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

enum class XmpMerge {
  Joined,
  Malformed,  // either packet does not hold together
  TooLarge,   // the joined packet would be larger than the bound
};

struct MergedXmp {
  XmpMerge result = XmpMerge::Malformed;
  std::string packet;  // empty unless Joined
};

// The main packet with the properties of the extended one moved into its
// rdf:RDF element and xmpNote:HasExtendedXMP removed, as Photoshop joins
// them on opening. Each moved description is given the declarations of the
// prefixes used inside it that were declared around it. The joined size is
// worked out before anything is built: above limit nothing is.
MergedXmp MergeExtendedXmp(std::string_view main, std::string_view extended, size_t limit);

// Sets every tiff:Orientation property to 1, as an attribute or as an
// element. True when one said anything else.
bool SetXmpOrientationUpright(std::string& packet);

// Removes every property of the list of location properties, wherever it
// stands, also inside a structure such as Iptc4xmpExt:LocationShown: the
// Exif GPS properties (exif:GPSLatitude, GPSLongitude, GPSAltitude,
// GPSTimeStamp, ...) and those drones and survey cameras write in their own
// namespaces (drone-dji:GpsLatitude, GpsLongitude, AbsoluteAltitude, ...).
// Names of places stay. True when there was one.
bool RemoveXmpLocation(std::string& packet);

// Whether any element or attribute of the packet, in any namespace, has a
// name that says GPS, latitude, longitude or altitude: a wider rule than
// the removal's list, so that a position in a namespace the list does not
// know is found. Also true for a packet that does not hold together, whose
// properties cannot be told.
bool MaySayXmpLocation(std::string_view packet);

}  // namespace kelvaro::engine
