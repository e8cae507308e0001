#include "engine/xmp_packet.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/unicode.h"

namespace kelvaro::engine {

namespace {

constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kExifNamespace = "http://ns.adobe.com/exif/1.0/";
constexpr std::string_view kTiffNamespace = "http://ns.adobe.com/tiff/1.0/";
constexpr std::string_view kNoteNamespace = "http://ns.adobe.com/xmp/note/";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isNameChar(char c) {
  return !isSpace(c) && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'' &&
         c != '?' && c != '!';
}

struct Name {
  std::string_view qualified;
  std::string_view uri;    // the namespace it resolves to; empty for none
  std::string_view local;  // the part after the prefix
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
  std::vector<Attribute> attributes;
  std::vector<Declaration> declarations;
};

// The elements in document order, each with its namespaces resolved.
class Document {
 public:
  static std::optional<Document> Parse(std::string_view xml) {
    Document document(xml);
    if (!document.parse()) return std::nullopt;
    return document;
  }

  std::string_view text() const { return xml_; }
  const std::vector<Element>& elements() const { return elements_; }

  // The in-scope namespace declarations of element, nearest first.
  std::vector<Declaration> scope(int element) const {
    std::vector<Declaration> found;
    for (int at = element; at >= 0; at = elements_[static_cast<size_t>(at)].parent) {
      for (const Declaration& d : elements_[static_cast<size_t>(at)].declarations) {
        const bool shadowed = std::any_of(found.begin(), found.end(), [&](const Declaration& f) {
          return f.prefix == d.prefix;
        });
        if (!shadowed) found.push_back(d);
      }
    }
    return found;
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

 private:
  explicit Document(std::string_view xml) : xml_(xml) {}

  bool startsAt(size_t at, std::string_view s) const { return xml_.substr(at).starts_with(s); }

  void skipSpace(size_t& at) const {
    while (at < xml_.size() && isSpace(xml_[at])) ++at;
  }

  std::string_view readName(size_t& at) const {
    const size_t from = at;
    while (at < xml_.size() && isNameChar(xml_[at])) ++at;
    return xml_.substr(from, at - from);
  }

  // Skips past the first occurrence of close after at; false when none.
  bool skipPast(size_t& at, std::string_view close) const {
    const size_t found = xml_.find(close, at);
    if (found == std::string_view::npos) return false;
    at = found + close.size();
    return true;
  }

  // The namespace a prefix is bound to in the current scope.
  std::optional<std::string_view> lookup(std::string_view prefix) const {
    if (prefix == "xml") return kXmlNamespace;
    const auto found = bindings_.find(prefix);
    if (found == bindings_.end() || found->second.empty()) {
      if (prefix.empty()) return std::string_view();  // no default namespace
      return std::nullopt;
    }
    return found->second.back();
  }

  // Element names take the default namespace; attribute names without a
  // prefix are in none.
  bool resolve(Name& name, bool isElement) const {
    const size_t colon = name.qualified.find(':');
    if (colon == std::string_view::npos) {
      name.local = name.qualified;
      if (!isElement) return true;
      name.uri = *lookup("");
      return true;
    }
    const std::string_view prefix = name.qualified.substr(0, colon);
    name.local = name.qualified.substr(colon + 1);
    if (prefix.empty() || name.local.empty()) return false;
    if (prefix == "xmlns") return true;
    const std::optional<std::string_view> uri = lookup(prefix);
    if (!uri) return false;
    name.uri = *uri;
    return true;
  }

  void bind(const Element& element) {
    for (const Declaration& d : element.declarations) bindings_[d.prefix].push_back(d.uri);
  }
  void unbind(const Element& element) {
    for (const Declaration& d : element.declarations) bindings_[d.prefix].pop_back();
  }

  bool parseStartTag(size_t& at, std::vector<int>& open) {
    Element element;
    element.begin = at++;
    element.name.qualified = readName(at);
    if (element.name.qualified.empty()) return false;
    element.nameEnd = at;
    bool empty = false;
    while (true) {
      const size_t space = at;
      skipSpace(at);
      if (at >= xml_.size()) return false;
      if (xml_[at] == '>') {
        ++at;
        break;
      }
      if (startsAt(at, "/>")) {
        at += 2;
        empty = true;
        break;
      }
      if (at == space) return false;  // attributes stand apart
      Attribute attribute;
      attribute.begin = space;
      attribute.name.qualified = readName(at);
      if (attribute.name.qualified.empty()) return false;
      skipSpace(at);
      if (at >= xml_.size() || xml_[at] != '=') return false;
      ++at;
      skipSpace(at);
      if (at >= xml_.size() || (xml_[at] != '"' && xml_[at] != '\'')) return false;
      const char quote = xml_[at];
      attribute.valueBegin = ++at;
      const size_t close = xml_.find(quote, at);
      if (close == std::string_view::npos) return false;
      attribute.valueEnd = close;
      const std::string_view value = xml_.substr(at, close - at);
      if (value.find('<') != std::string_view::npos) return false;
      at = close + 1;
      attribute.end = at;
      if (++nodes_ > kMaxXmpNodes) return false;
      const std::string_view name = attribute.name.qualified;
      if (name == "xmlns") {
        element.declarations.push_back({{}, value});
      } else if (name.starts_with("xmlns:")) {
        if (name.size() == 6) return false;
        element.declarations.push_back({name.substr(6), value});
      }
      element.attributes.push_back(attribute);
    }
    element.startEnd = at;
    if (++nodes_ > kMaxXmpNodes) return false;
    if (open.empty() && ++roots_ > 1) return false;
    if (open.size() >= kMaxXmpDepth) return false;
    element.parent = open.empty() ? -1 : open.back();
    // An element's own declarations hold for its name and attributes too.
    bind(element);
    bool resolved = resolve(element.name, true);
    for (Attribute& attribute : element.attributes) {
      resolved = resolved && resolve(attribute.name, false);
    }
    if (!resolved) return false;
    if (element.parent >= 0) ++elements_[static_cast<size_t>(element.parent)].children;
    if (empty) {
      element.endBegin = element.end = element.startEnd;
      unbind(element);
    } else {
      open.push_back(static_cast<int>(elements_.size()));
    }
    elements_.push_back(std::move(element));
    return true;
  }

  bool parseEndTag(size_t& at, std::vector<int>& open) {
    const size_t begin = at;
    at += 2;
    const std::string_view name = readName(at);
    skipSpace(at);
    if (at >= xml_.size() || xml_[at] != '>' || open.empty()) return false;
    Element& element = elements_[static_cast<size_t>(open.back())];
    if (element.name.qualified != name) return false;
    element.endBegin = begin;
    element.end = ++at;
    unbind(element);
    open.pop_back();
    return true;
  }

  bool parse() {
    size_t at = xml_.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    std::vector<int> open;
    while (at < xml_.size()) {
      if (xml_[at] != '<') {
        const size_t next = std::min(xml_.find('<', at), xml_.size());
        if (open.empty()) {
          for (size_t i = at; i < next; ++i) {
            if (!isSpace(xml_[i])) return false;  // text outside the root
          }
        }
        at = next;
      } else if (startsAt(at, "<?")) {
        if (!skipPast(at, "?>")) return false;
      } else if (startsAt(at, "<!--")) {
        at += 4;
        if (!skipPast(at, "-->")) return false;
      } else if (startsAt(at, "<![CDATA[")) {
        if (open.empty() || !skipPast(at, "]]>")) return false;
      } else if (startsAt(at, "<!")) {
        return false;  // a document type declaration, or worse
      } else if (startsAt(at, "</")) {
        if (!parseEndTag(at, open)) return false;
      } else if (!parseStartTag(at, open)) {
        return false;
      }
    }
    return open.empty() && roots_ == 1;
  }

  std::string_view xml_;
  std::vector<Element> elements_;
  std::unordered_map<std::string_view, std::vector<std::string_view>> bindings_;
  int roots_ = 0;
  size_t nodes_ = 0;
};

// Replacements made from the back, so earlier positions stay valid.
struct Edit {
  size_t begin;
  size_t end;
  std::string text;
};

std::string applied(std::string_view text, std::vector<Edit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const Edit& a, const Edit& b) { return a.begin > b.begin; });
  std::string out(text);
  for (const Edit& edit : edits) out.replace(edit.begin, edit.end - edit.begin, edit.text);
  return out;
}

// The white space before position at, back to the previous tag or text.
size_t spaceBefore(std::string_view text, size_t at) {
  while (at > 0 && isSpace(text[at - 1])) --at;
  return at;
}

// An exif:GPS... property. An attribute without a prefix is in no namespace
// and no property at all; one named GPS... is taken for a position all the
// same, in case a lenient reader takes it for one.
bool isGps(const Name& name, bool attribute) {
  if (name.uri == kExifNamespace && name.local.starts_with("GPS")) return true;
  return attribute && name.uri.empty() && name.qualified.starts_with("GPS");
}

// Edits that take out every property that matches: attributes from their
// start tags, elements with everything inside them.
template <typename Match>
std::vector<Edit> removals(const Document& document, Match matches) {
  std::vector<Edit> edits;
  size_t removedUpTo = 0;
  for (const Element& element : document.elements()) {
    if (element.begin < removedUpTo) continue;  // inside one already taken out
    if (matches(element.name, false)) {
      edits.push_back({spaceBefore(document.text(), element.begin), element.end, {}});
      removedUpTo = element.end;
      continue;
    }
    for (const Attribute& attribute : element.attributes) {
      if (matches(attribute.name, true)) edits.push_back({attribute.begin, attribute.end, {}});
    }
  }
  return edits;
}

bool isExtendedPointer(const Name& name, bool = false) {
  return name.uri == kNoteNamespace && name.local == "HasExtendedXMP";
}

}  // namespace

bool IsWellFormedXmp(std::string_view packet) {
  if (!text::IsValidUtf8(packet)) return false;
  const std::optional<Document> document = Document::Parse(packet);
  return document && document->find(kRdfNamespace, "RDF") >= 0;
}

std::string ExtendedXmpGuid(std::string_view packet) {
  if (!IsWellFormedXmp(packet)) return {};
  const std::optional<Document> document = Document::Parse(packet);
  for (const Element& element : document->elements()) {
    if (isExtendedPointer(element.name) && element.children == 0) {
      return std::string(packet.substr(element.startEnd, element.endBegin - element.startEnd));
    }
    for (const Attribute& attribute : element.attributes) {
      if (isExtendedPointer(attribute.name)) {
        return std::string(
            packet.substr(attribute.valueBegin, attribute.valueEnd - attribute.valueBegin));
      }
    }
  }
  return {};
}

std::string MergeExtendedXmp(std::string_view main, std::string_view extended) {
  if (!IsWellFormedXmp(main) || !IsWellFormedXmp(extended)) return {};
  const std::optional<Document> mainDocument = Document::Parse(main);
  const std::optional<Document> extendedDocument = Document::Parse(extended);
  const int mainRdf = mainDocument->find(kRdfNamespace, "RDF");
  const int extendedRdf = extendedDocument->find(kRdfNamespace, "RDF");
  const Element& into = mainDocument->elements()[static_cast<size_t>(mainRdf)];
  const Element& from = extendedDocument->elements()[static_cast<size_t>(extendedRdf)];
  if (into.startEnd == into.end || from.startEnd == from.end) return {};

  // The extended packet's rdf:RDF content, its top elements given the
  // namespaces that were in scope around them there.
  const std::vector<Declaration> around = extendedDocument->scope(extendedRdf);
  std::vector<Edit> additions;
  const auto& elements = extendedDocument->elements();
  for (size_t i = 0; i < elements.size(); ++i) {
    const Element& top = elements[i];
    if (top.parent != extendedRdf) continue;
    std::string declarations;
    for (const Declaration& d : around) {
      const bool own = std::any_of(top.declarations.begin(), top.declarations.end(),
                                   [&](const Declaration& o) { return o.prefix == d.prefix; });
      if (own) continue;
      declarations += d.prefix.empty() ? std::string(" xmlns=\"")
                                       : " xmlns:" + std::string(d.prefix) + "=\"";
      declarations += std::string(d.uri) + "\"";
    }
    additions.push_back({top.nameEnd, top.nameEnd, declarations});
  }
  std::string moved = applied(extended, additions);
  // The edits moved the end of the content by what they added.
  size_t added = 0;
  for (const Edit& edit : additions) added += edit.text.size();
  moved = moved.substr(from.startEnd, from.endBegin + added - from.startEnd);

  std::vector<Edit> edits = removals(*mainDocument, isExtendedPointer);
  edits.push_back({into.endBegin, into.endBegin, moved});
  std::string merged = applied(main, std::move(edits));
  if (!IsWellFormedXmp(merged)) return {};
  return merged;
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
    if (isOrientation(element.name) && element.children == 0 &&
        trimmed(element.startEnd, element.endBegin) != "1") {
      edits.push_back({element.startEnd, element.endBegin, "1"});
    }
    for (const Attribute& attribute : element.attributes) {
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

bool RemoveXmpGps(std::string& packet) {
  const std::optional<Document> document = Document::Parse(packet);
  if (!document) return false;
  std::vector<Edit> edits = removals(*document, isGps);
  if (edits.empty()) return false;
  packet = applied(packet, std::move(edits));
  return true;
}

bool HasXmpGps(std::string_view packet) {
  const std::optional<Document> document = Document::Parse(packet);
  if (!document) return true;
  for (const Element& element : document->elements()) {
    if (isGps(element.name, false)) return true;
    for (const Attribute& attribute : element.attributes) {
      if (isGps(attribute.name, true)) return true;
    }
  }
  return false;
}

}  // namespace kelvaro::engine
