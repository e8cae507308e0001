#include "engine/xmp_packet.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <span>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/c_handle.h"
#include "text/ascii.h"
#include "text/unicode.h"

namespace kelvaro::engine {

namespace {

constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kExifNamespace = "http://ns.adobe.com/exif/1.0/";
constexpr std::string_view kTiffNamespace = "http://ns.adobe.com/tiff/1.0/";
constexpr std::string_view kNoteNamespace = "http://ns.adobe.com/xmp/note/";
constexpr std::string_view kDjiNamespace = "http://www.dji.com/drone-dji/1.0/";
constexpr std::string_view kPix4dCameraNamespace = "http://pix4d.com/camera/1.0/";

// The properties that say where a photo was taken, by namespace: those
// named name, or, for a prefix rule, every one whose name begins with it.
// An empty namespace is none: an attribute without a prefix is no property,
// but a lenient reader might take one named GPS... for one.
struct LocationProperty {
  std::string_view uri;
  std::string_view name;
  bool prefix = false;
};

constexpr LocationProperty kLocationProperties[] = {
    // GPSLatitude, GPSLongitude, GPSAltitude, GPSTimeStamp, GPSDestLatitude, ...
    {kExifNamespace, "GPS", true},
    {{}, "GPS", true},
    // Drones: the position, the height above the sea and above the take-off
    // point, the fix's state, and the target of the laser range finder.
    {kDjiNamespace, "GpsLatitude"},
    {kDjiNamespace, "GpsLongitude"},
    {kDjiNamespace, "GpsLongtitude"},  // so spelt by some firmware
    {kDjiNamespace, "GpsStatus"},
    {kDjiNamespace, "AbsoluteAltitude"},
    {kDjiNamespace, "RelativeAltitude"},
    {kDjiNamespace, "LRFTargetLat"},
    {kDjiNamespace, "LRFTargetLon"},
    {kDjiNamespace, "LRFTargetAlt"},
    {kDjiNamespace, "LRFTargetAbsAlt"},
    // Survey cameras (Parrot Sequoia, senseFly): the fix's accuracy.
    {kPix4dCameraNamespace, "GPS", true},
};

// Words that say a position, in a name of any namespace.
constexpr std::string_view kLocationWords[] = {"gps", "latitude", "longitude", "longtitude",
                                               "altitude"};

// Between a namespace and a local name in expat's names: a character no
// XML document can hold, not even as a reference.
constexpr char kSeparator = '\x01';

struct Name {
  std::string_view qualified;
  std::string_view uri;    // the namespace it resolves to; empty for none
  std::string_view local;  // the part after the prefix

  std::string_view prefix() const {
    const size_t colon = qualified.find(':');
    return colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon);
  }
};

struct Attribute {
  Name name;
  size_t begin = 0;  // the white space before the name
  size_t end = 0;    // after the closing quote
  size_t valueBegin = 0;
  size_t valueEnd = 0;
};

struct Declaration {
  std::string_view prefix;  // empty for the default namespace
  std::string_view uri;
};

struct Element {
  Name name;
  size_t begin = 0;     // the "<" of the start tag
  size_t nameEnd = 0;   // right after the name in the start tag
  size_t startEnd = 0;  // after the start tag's ">"
  size_t endBegin = 0;  // the "<" of the end tag; startEnd for an empty element
  size_t end = 0;       // after the end tag's ">"
  int parent = -1;
  int children = 0;
  bool empty = false;
  // Its attributes (namespace declarations not among them) and its
  // declarations, as ranges of the document's lists.
  uint32_t firstAttribute = 0;
  uint32_t attributeCount = 0;
  uint32_t firstDeclaration = 0;
  uint32_t declarationCount = 0;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

using Parser = platform::CHandle<XML_ParserStruct, XML_ParserFree>;

// The elements in document order, each with its namespaces resolved and the
// positions of its tags and attributes in the text.
class Document {
 public:
  static std::optional<Document> Parse(std::string_view xml) {
    if (xml.size() > INT_MAX || !text::IsValidUtf8(xml)) return std::nullopt;
    Document document(xml);
    if (!document.parse()) return std::nullopt;
    return document;
  }

  std::string_view text() const { return xml_; }
  const std::vector<Element>& elements() const { return elements_; }
  std::span<const Attribute> attributes(const Element& element) const {
    return {attributes_.data() + element.firstAttribute, element.attributeCount};
  }
  std::span<const Declaration> declarations(const Element& element) const {
    return {declarations_.data() + element.firstDeclaration, element.declarationCount};
  }

  // The first element of this namespace and local name, or -1.
  int find(std::string_view uri, std::string_view local) const {
    for (size_t i = 0; i < elements_.size(); ++i) {
      if (elements_[i].name.uri == uri && elements_[i].name.local == local) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // The namespace each prefix has at element, from the declarations of the
  // element and the elements around it, the nearest first.
  std::unordered_map<std::string_view, std::string_view> scope(int element) const {
    std::unordered_map<std::string_view, std::string_view> found;
    for (int at = element; at >= 0; at = elements_[static_cast<size_t>(at)].parent) {
      for (const Declaration& d : declarations(elements_[static_cast<size_t>(at)])) {
        found.emplace(d.prefix, d.uri);
      }
    }
    return found;
  }

 private:
  explicit Document(std::string_view xml) : xml_(xml) {}

  bool parse() {
    const Parser parser(XML_ParserCreateNS("UTF-8", kSeparator));
    if (!parser) return false;
    parser_ = parser.get();
    XML_SetReturnNSTriplet(parser_, 1);
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &Document::onStart, &Document::onEnd);
    XML_SetStartNamespaceDeclHandler(parser_, &Document::onDeclaration);
    XML_SetStartDoctypeDeclHandler(parser_, &Document::onDoctype);
    // Each element and attribute begins with "<" or a blank: enough room
    // for all at once, so the lists are never moved while they grow.
    const size_t marks = static_cast<size_t>(std::count(xml_.begin(), xml_.end(), '<'));
    elements_.reserve(std::min(marks, kMaxXmpNodes + 1));
    const bool parsed = XML_Parse(parser_, xml_.data(), static_cast<int>(xml_.size()),
                                  XML_TRUE) == XML_STATUS_OK;
    parser_ = nullptr;
    return parsed && !failed_ && open_.empty();
  }

  void fail() {
    if (!failed_) XML_StopParser(parser_, XML_FALSE);
    failed_ = true;
  }

  std::string_view intern(std::string_view s) {
    const auto found = strings_.find(s);
    return found != strings_.end() ? *found : *strings_.emplace(s).first;
  }

  // Splits expat's "namespace SEP local SEP prefix" into name.
  bool resolve(const XML_Char* expanded, Name& name) {
    const std::string_view whole(expanded);
    const size_t first = whole.find(kSeparator);
    if (first == std::string_view::npos) {
      name.local = whole;
    } else {
      name.uri = intern(whole.substr(0, first));
      const size_t second = whole.find(kSeparator, first + 1);
      name.local = whole.substr(first + 1, second == std::string_view::npos
                                               ? std::string_view::npos
                                               : second - first - 1);
    }
    // The local name as it stands in the text, which outlives the parse.
    const size_t colon = name.qualified.find(':');
    const std::string_view local =
        colon == std::string_view::npos ? name.qualified : name.qualified.substr(colon + 1);
    if (local != name.local) return false;
    name.local = local;
    return true;
  }

  size_t skipSpace(size_t at) const {
    while (at < xml_.size() && isSpace(xml_[at])) ++at;
    return at;
  }

  size_t nameEnd(size_t at) const {
    while (at < xml_.size() && !isSpace(xml_[at]) && xml_[at] != '/' && xml_[at] != '>' &&
           xml_[at] != '=') {
      ++at;
    }
    return at;
  }

  // Reads the start tag at element.begin, which expat found well-formed:
  // its name, and its attributes with their positions into raw.
  void scanStartTag(Element& element, std::vector<Attribute>& raw) const {
    raw.clear();
    size_t at = element.begin + 1;
    element.nameEnd = nameEnd(at);
    element.name.qualified = xml_.substr(at, element.nameEnd - at);
    at = element.nameEnd;
    while (true) {
      const size_t space = at;
      at = skipSpace(at);
      if (at >= element.startEnd || xml_[at] == '>' || xml_[at] == '/') break;
      Attribute attribute;
      attribute.begin = space;
      const size_t end = nameEnd(at);
      attribute.name.qualified = xml_.substr(at, end - at);
      at = skipSpace(skipSpace(end) + 1);  // past "="
      const char quote = xml_[at];
      attribute.valueBegin = at + 1;
      attribute.valueEnd = xml_.find(quote, attribute.valueBegin);
      if (attribute.valueEnd >= element.startEnd) break;
      at = attribute.end = attribute.valueEnd + 1;
      raw.push_back(attribute);
    }
    element.empty = element.startEnd >= 2 && xml_[element.startEnd - 2] == '/';
  }

  void start(const XML_Char* name, const XML_Char** attributes) {
    if (failed_) return;
    Element element;
    element.begin = static_cast<size_t>(XML_GetCurrentByteIndex(parser_));
    element.startEnd = element.begin + static_cast<size_t>(XML_GetCurrentByteCount(parser_));
    if (element.startEnd > xml_.size() || xml_[element.begin] != '<') return fail();
    std::vector<Attribute>& raw = scratch_;
    scanStartTag(element, raw);
    nodes_ += 1 + raw.size();
    if (nodes_ > kMaxXmpNodes || open_.size() >= kMaxXmpDepth) return fail();
    if (!resolve(name, element.name)) return fail();
    // expat passes the attributes in the order written, without the
    // namespace declarations, which it reports before the element.
    element.firstAttribute = static_cast<uint32_t>(attributes_.size());
    size_t given = 0;
    for (const Attribute& found : raw) {
      const std::string_view qualified = found.name.qualified;
      if (qualified == "xmlns" || qualified.starts_with("xmlns:")) continue;
      if (!attributes[2 * given]) return fail();
      Attribute attribute = found;
      if (!resolve(attributes[2 * given], attribute.name)) return fail();
      attributes_.push_back(attribute);
      ++given;
    }
    if (attributes[2 * given]) return fail();
    element.attributeCount = static_cast<uint32_t>(given);
    // The declarations expat reported just before the element are its own.
    element.firstDeclaration = pendingFrom_;
    element.declarationCount = static_cast<uint32_t>(declarations_.size()) - pendingFrom_;
    pendingFrom_ = static_cast<uint32_t>(declarations_.size());
    element.parent = open_.empty() ? -1 : open_.back();
    if (element.parent >= 0) ++elements_[static_cast<size_t>(element.parent)].children;
    open_.push_back(static_cast<int>(elements_.size()));
    elements_.push_back(std::move(element));
  }

  void finish() {
    if (failed_ || open_.empty()) return;
    Element& element = elements_[static_cast<size_t>(open_.back())];
    open_.pop_back();
    if (element.empty) {
      element.endBegin = element.end = element.startEnd;
      return;
    }
    element.endBegin = static_cast<size_t>(XML_GetCurrentByteIndex(parser_));
    element.end = element.endBegin + static_cast<size_t>(XML_GetCurrentByteCount(parser_));
    if (element.end > xml_.size() || element.endBegin < element.startEnd) fail();
  }

  static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char** attributes) {
    static_cast<Document*>(self)->start(name, attributes);
  }
  static void XMLCALL onEnd(void* self, const XML_Char*) {
    static_cast<Document*>(self)->finish();
  }
  static void XMLCALL onDeclaration(void* self, const XML_Char* prefix, const XML_Char* uri) {
    Document& document = *static_cast<Document*>(self);
    document.declarations_.push_back({document.intern(prefix ? prefix : ""),
                                      document.intern(uri ? uri : "")});
  }
  // A document type can declare entities that grow without bound; XMP has
  // none.
  static void XMLCALL onDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*,
                                int) {
    static_cast<Document*>(self)->fail();
  }

  std::string_view xml_;
  XML_Parser parser_ = nullptr;
  bool failed_ = false;
  std::vector<Element> elements_;
  std::vector<Attribute> attributes_;
  std::vector<Declaration> declarations_;
  uint32_t pendingFrom_ = 0;  // the first declaration no element has taken
  std::vector<Attribute> scratch_;  // the start tag being read
  std::vector<int> open_;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  // Namespaces and prefixes, kept for the views of them.
  std::unordered_set<std::string, Hash, std::equal_to<>> strings_;
  size_t nodes_ = 0;
};

// One replacement of the text between begin and end.
struct Edit {
  size_t begin;
  size_t end;
  std::string text;
};

// The text with every edit made, in one pass from its start to its end.
// Edits that would overlap an earlier one are not made.
std::string applied(std::string_view text, std::vector<Edit> edits) {
  std::stable_sort(edits.begin(), edits.end(),
                   [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
  size_t size = text.size();
  for (const Edit& edit : edits) size += edit.text.size();
  std::string out;
  out.reserve(size);
  size_t copied = 0;
  for (const Edit& edit : edits) {
    if (edit.begin < copied) continue;
    out.append(text.substr(copied, edit.begin - copied));
    out.append(edit.text);
    copied = edit.end;
  }
  out.append(text.substr(copied));
  return out;
}

// The white space before position at, back to the previous tag or text.
size_t spaceBefore(std::string_view text, size_t at) {
  while (at > 0 && isSpace(text[at - 1])) --at;
  return at;
}

bool isListedLocation(const Name& name) {
  return std::any_of(std::begin(kLocationProperties), std::end(kLocationProperties),
                     [&](const LocationProperty& p) {
                       return name.uri == p.uri &&
                              (p.prefix ? name.local.starts_with(p.name) : name.local == p.name);
                     });
}

bool saysLocation(const Name& name) {
  const std::string local = text::AsciiLower(name.local);
  return std::any_of(std::begin(kLocationWords), std::end(kLocationWords),
                     [&](std::string_view word) { return local.find(word) != std::string::npos; });
}

// Edits that take out every property that matches: attributes from their
// start tags, elements with everything inside them.
template <typename Match>
std::vector<Edit> removals(const Document& document, Match matches) {
  std::vector<Edit> edits;
  size_t removedUpTo = 0;
  for (const Element& element : document.elements()) {
    if (element.begin < removedUpTo) continue;  // inside one already taken out
    if (matches(element.name)) {
      edits.push_back({spaceBefore(document.text(), element.begin), element.end, {}});
      removedUpTo = element.end;
      continue;
    }
    for (const Attribute& attribute : document.attributes(element)) {
      if (matches(attribute.name)) edits.push_back({attribute.begin, attribute.end, {}});
    }
  }
  return edits;
}

bool isExtendedPointer(const Name& name) {
  return name.uri == kNoteNamespace && name.local == "HasExtendedXMP";
}

bool hasRdf(const Document& document) { return document.find(kRdfNamespace, "RDF") >= 0; }

// The text of a namespace as an attribute value between double quotes.
std::string quoted(std::string_view uri) {
  std::string out = "\"";
  for (const char c : uri) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

// The declarations a top element of the extended packet's rdf:RDF needs
// once it stands in the main packet: those of the prefixes used inside it,
// as they were declared around it, in the order of their first use. The
// element's own declarations hold there already.
std::string declarationsFor(const Document& document, size_t top,
                            const std::unordered_map<std::string_view, std::string_view>& around) {
  const auto& elements = document.elements();
  const Element& element = elements[top];
  std::unordered_set<std::string_view> done;
  for (const Declaration& own : document.declarations(element)) done.insert(own.prefix);
  std::string declarations;
  const auto need = [&](std::string_view prefix) {
    if (!done.insert(prefix).second) return;
    const auto found = around.find(prefix);
    if (prefix.empty()) {
      // Names without a prefix had no default namespace there; the main
      // packet may have one, which must not take them.
      declarations += " xmlns=" + quoted(found == around.end() ? "" : found->second);
      return;
    }
    if (found == around.end()) return;  // declared inside, or the xml prefix
    declarations += " xmlns:" + std::string(prefix) + "=" + quoted(found->second);
  };
  for (size_t i = top; i < elements.size() && elements[i].begin < element.end; ++i) {
    need(elements[i].name.prefix());
    for (const Attribute& attribute : document.attributes(elements[i])) {
      const std::string_view prefix = attribute.name.prefix();
      if (!prefix.empty()) need(prefix);
    }
  }
  return declarations;
}

}  // namespace

bool IsWellFormedXmp(std::string_view packet) {
  const std::optional<Document> document = Document::Parse(packet);
  return document && hasRdf(*document);
}

std::string ExtendedXmpGuid(std::string_view packet) {
  const std::optional<Document> document = Document::Parse(packet);
  if (!document || !hasRdf(*document)) return {};
  for (const Element& element : document->elements()) {
    if (isExtendedPointer(element.name) && element.children == 0) {
      return std::string(packet.substr(element.startEnd, element.endBegin - element.startEnd));
    }
    for (const Attribute& attribute : document->attributes(element)) {
      if (isExtendedPointer(attribute.name)) {
        return std::string(
            packet.substr(attribute.valueBegin, attribute.valueEnd - attribute.valueBegin));
      }
    }
  }
  return {};
}

MergedXmp MergeExtendedXmp(std::string_view main, std::string_view extended, size_t limit) {
  const std::optional<Document> mainDocument = Document::Parse(main);
  const std::optional<Document> extendedDocument = Document::Parse(extended);
  if (!mainDocument || !extendedDocument) return {};
  const int mainRdf = mainDocument->find(kRdfNamespace, "RDF");
  const int extendedRdf = extendedDocument->find(kRdfNamespace, "RDF");
  if (mainRdf < 0 || extendedRdf < 0) return {};
  const Element& into = mainDocument->elements()[static_cast<size_t>(mainRdf)];
  const Element& from = extendedDocument->elements()[static_cast<size_t>(extendedRdf)];
  if (into.empty || from.empty) return {};

  // The extended packet's rdf:RDF content, its top elements given the
  // declarations they need.
  const auto around = extendedDocument->scope(extendedRdf);
  std::vector<Edit> additions;
  size_t size = from.endBegin - from.startEnd;
  const auto& elements = extendedDocument->elements();
  for (size_t i = 0; i < elements.size(); ++i) {
    if (elements[i].parent != extendedRdf) continue;
    std::string declarations = declarationsFor(*extendedDocument, i, around);
    size += declarations.size();
    if (size > limit) return {XmpMerge::TooLarge, {}};
    additions.push_back({elements[i].nameEnd, elements[i].nameEnd, std::move(declarations)});
  }
  std::vector<Edit> edits = removals(*mainDocument, isExtendedPointer);
  size_t removed = 0;
  for (const Edit& edit : edits) removed += edit.end - edit.begin;
  if (size + main.size() - removed > limit) return {XmpMerge::TooLarge, {}};

  const std::string_view content = extended.substr(0, from.endBegin);
  std::string moved = applied(content, std::move(additions));
  moved.erase(0, from.startEnd);
  edits.push_back({into.endBegin, into.endBegin, std::move(moved)});
  std::string merged = applied(main, std::move(edits));
  if (!IsWellFormedXmp(merged)) return {};
  return {XmpMerge::Joined, std::move(merged)};
}

bool SetXmpOrientationUpright(std::string& packet) {
  const std::optional<Document> document = Document::Parse(packet);
  if (!document) return false;
  const auto isOrientation = [](const Name& name) {
    return name.uri == kTiffNamespace && name.local == "Orientation";
  };
  const auto trimmed = [&](size_t begin, size_t end) {
    while (begin < end && isSpace(packet[begin])) ++begin;
    while (end > begin && isSpace(packet[end - 1])) --end;
    return std::string_view(packet).substr(begin, end - begin);
  };
  std::vector<Edit> edits;
  for (const Element& element : document->elements()) {
    // An empty element says nothing, and stays so.
    if (isOrientation(element.name) && element.children == 0 && !element.empty &&
        trimmed(element.startEnd, element.endBegin) != "1") {
      edits.push_back({element.startEnd, element.endBegin, "1"});
    }
    for (const Attribute& attribute : document->attributes(element)) {
      if (isOrientation(attribute.name) &&
          trimmed(attribute.valueBegin, attribute.valueEnd) != "1") {
        edits.push_back({attribute.valueBegin, attribute.valueEnd, "1"});
      }
    }
  }
  if (edits.empty()) return false;
  packet = applied(packet, std::move(edits));
  return true;
}

bool RemoveXmpLocation(std::string& packet) {
  const std::optional<Document> document = Document::Parse(packet);
  if (!document) return false;
  std::vector<Edit> edits = removals(*document, isListedLocation);
  if (edits.empty()) return false;
  packet = applied(packet, std::move(edits));
  return true;
}

bool MaySayXmpLocation(std::string_view packet) {
  const std::optional<Document> document = Document::Parse(packet);
  if (!document) return true;
  for (const Element& element : document->elements()) {
    if (saysLocation(element.name)) return true;
    for (const Attribute& attribute : document->attributes(element)) {
      if (saysLocation(attribute.name)) return true;
    }
  }
  return false;
}

}  // namespace kelvaro::engine
