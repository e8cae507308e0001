/*
 * Holds the constant tables of output formats, input extensions and file signatures. The first two
 * tables are copied into process-wide registries exactly once, through a once_flag, and every
 * lookup calls BuildRegistries first. Depth queries parse an output format's comma-separated depth
 * text into integers on each call. Signature detection reads up to 20 leading bytes of a regular
 * file and tries every pattern in table order. The input and output lists are fixed one-entry
 * lists that do not depend on the registries.
 */
#include "engine/formats.h"

#include <array>
#include <charconv>
#include <mutex>

#include "platform/file_descriptor.h"

namespace kelvaro::engine {

namespace {

// allowedDepths stays as text: AllowedDepths returns it as it is, and depthList parses it into
// integers.
struct OutputFormatRow {
  const char* key;
  const char* description;
  const char* allowedDepths;
};

// Keys must be unique, because emplace keeps the first row for a repeated key and drops later
// ones. The map sorts by key, so the row order here does not carry into the registry.
constexpr OutputFormatRow kOutputFormats[] = {
    {"bmp", "Windows or OS/2 Bitmap", "1,4,8,16,24,32"},
    {"exr", "ILM OpenEXR", "96"},
    {"gif", "Graphics Interchange Format", "8"},
    {"hdr", "High Dynamic Range Image", "96"},
    {"ico", "Windows Icon", "1,4,8,16,24,32"},
    {"j2k", "JPEG-2000 Codestream", "8,24,32,48"},
    {"jng", "JPEG Network Graphics", "24,32"},
    {"jp2", "JPEG-2000 File Format", "8,24,32,48"},
    {"jpg", "JPEG File Format", "8,24"},
    {"jxr", "JPEG XR Image Format", "1,8,16,24,32,48,96"},
    {"pbm", "Portable Bitmap", "1"},
    {"pfm", "Portable Floatmap", "96"},
    {"pgm", "Portable Greymap", "8"},
    {"png", "Portable Network Graphics", "1,4,8,24,32,48"},
    {"ppm", "Portable Pixelmap", "24,48"},
    {"tga", "Truevision Targa", "8,16,24,32"},
    {"tiff", "Tagged Image File Format", "1,4,8,24,32,48,96"},
    {"wbmp", "Wireless Bitmap", "1"},
    {"webp", "Google WebP Image Format", "24,32"},
    {"xpm", "X11 Pixmap Format", "24"},
    {"psd", "Adobe Photoshop", "32"},
    {"dds", "DirectDraw Surface", "32"},
    {"pcx", "ZSoft Paintbrush", "24"},
};

// Many extensions share one format key; the key groups them and is copied as it is, without being
// checked against any list.
struct InputExtensionRow {
  const char* extension;
  const char* format;
  const char* description;
};

// Copied row by row, in this order, into the input registry; push_back does not check for a
// repeated extension, so one would appear twice.
constexpr InputExtensionRow kInputExtensions[] = {
    {"jpg", "jpg", "JPEG File"},
    {"jpeg", "jpg", "JPEG File"},
    {"jpe", "jpg", "JPEG File"},
    {"jif", "jpg", "JPEG File"},
    {"bmp", "bmp", "Windows Bitmap"},
    {"rle", "bmp", "Run-Length Encoded Bitmap"},
    {"dib", "bmp", "Device Independent Bitmap"},
    {"dds", "dds", "DirectDraw Surface"},
    {"emf", "emf", "Enhanced Metafile"},
    {"emz", "emf", "Compressed Enhanced Metafile"},
    {"gif", "gif", "Graphics Interchange Format"},
    {"hdr", "hdr", "High Dynamic Range Image"},
    {"hdri", "hdr", "High Dynamic Range Image"},
    {"ico", "ico", "Windows Icon"},
    {"pcd", "pcd", "Kodak Photo CD Image"},
    {"pcd1", "pcd", "Kodak Photo CD Image"},
    {"pcds", "pcd", "Kodak Photo CD Image"},
    {"ppcd", "pcd", "Kodak Pro Photo CD Image"},
    {"pcx", "pcx", "ZSoft Paintbrush"},
    {"pic", "pic", "Macintosh PICT Image"},
    {"pict", "pic", "Macintosh PICT Image"},
    {"pct", "pic", "Macintosh PICT Image"},
    {"png", "png", "Portable Network Graphics"},
    {"psd", "psd", "Adobe Photoshop"},
    {"tga", "tga", "Truevision Targa"},
    {"targa", "tga", "Truevision Targa"},
    {"tiff", "tiff", "Tagged Image File Format"},
    {"tif", "tiff", "Tagged Image File Format"},
    {"wmf", "wmf", "Windows Metafile"},
    {"wmz", "wmf", "Compressed Windows Metafile"},
    {"apm", "wmf", "Aldus Placeable Metafile"},
    {"raw", "raw", "Camera RAW Image"},
    {"raw1", "raw", "Camera RAW Image"},
    {"raw2", "raw", "Camera RAW Image"},
    {"3fr", "raw", "Hasselblad Camera RAW Image"},
    {"arw", "raw", "Sony Camera RAW Image"},
    {"sr2", "raw", "Sony Camera RAW Image"},
    {"srf", "raw", "Sony Camera RAW Image"},
    {"bay", "raw", "Casio Camera RAW Image"},
    {"bmq", "raw", "NuCore Camera RAW Image"},
    {"cap", "raw", "Phase One Camera RAW Image"},
    {"iiq", "raw", "Phase One Camera RAW Image"},
    {"eip", "raw", "Phase One Camera RAW Image"},
    {"cine", "raw", "Phantom Camera RAW Image"},
    {"cr2", "raw", "Canon Camera RAW Image"},
    {"crw", "raw", "Canon Camera RAW Image"},
    {"cs1", "raw", "Sinar Camera RAW Image"},
    {"dc2", "raw", "Kodak Camera RAW Image"},
    {"dcr", "raw", "Kodak Camera RAW Image"},
    {"drf", "raw", "Kodak Camera RAW Image"},
    {"dsc", "raw", "Kodak Camera RAW Image"},
    {"k25", "raw", "Kodak Camera RAW Image"},
    {"kc2", "raw", "Kodak Camera RAW Image"},
    {"kdc", "raw", "Kodak Camera RAW Image"},
    {"dcs", "raw", "Kodak Camera RAW Image"},
    {"dng", "raw", "Digital Negative RAW Image"},
    {"erf", "raw", "Epson Camera RAW Image"},
    {"fff", "raw", "Imacon Camera RAW Image"},
    {"ia", "raw", "Sinar Camera RAW Image"},
    {"sti", "raw", "Sinar Camera RAW Image"},
    {"mdc", "raw", "Minolta Camera RAW Image"},
    {"mrw", "raw", "Minolta Camera RAW Image"},
    {"mef", "raw", "Mamiya Camera RAW Image"},
    {"mos", "raw", "Leaf Camera RAW Image"},
    {"nef", "raw", "Nikon Camera RAW Image"},
    {"nrw", "raw", "Nikon Camera RAW Image"},
    {"orf", "raw", "Olympus Camera RAW Image"},
    {"pef", "raw", "Pentax Camera RAW Image"},
    {"ptx", "raw", "Pentax Camera RAW Image"},
    {"pxn", "raw", "Logitech Camera RAW Image"},
    {"qtk", "raw", "Apple QuickTake RAW Image"},
    {"raf", "raw", "Fujifilm Camera RAW Image"},
    {"rdc", "raw", "Ricoh Camera RAW Image"},
    {"rw2", "raw", "Panasonic Camera RAW Image"},
    {"rwz", "raw", "Rawzor Camera RAW Image"},
    {"x3f", "raw", "Sigma Camera RAW Image"},
    {"ari", "raw", "ARRI Camera RAW Image"},
    {"r3d", "raw", "RED Camera RAW Image"},
    {"rwl", "raw", "Leica Camera RAW Image"},
};

// Both registries live in one function-local static; only fillRegistries writes them.
struct Registries {
  OutputFormatRegistryMap outputFormats;
  InputExtensionRegistryList inputExtensions;
};

// The static is constructed on first call, and that construction is thread-safe, but it stays
// empty until fillRegistries runs.
Registries& registries() {
  static Registries built;
  return built;
}

// The flag that lets call_once run fillRegistries a single time per process, even when several
// threads call BuildRegistries together.
std::once_flag& builtOnce() {
  static std::once_flag flag;
  return flag;
}

// Must run only through call_once: a second run would append every input extension again.
void fillRegistries() {
  Registries& r = registries();
  for (const auto& row : kOutputFormats) {
    r.outputFormats.emplace(row.key,
                            OutputFormatRecord{row.key, row.description,
                                               row.allowedDepths});
  }
  for (const auto& row : kInputExtensions) {
    r.inputExtensions.push_back({row.extension, row.format, row.description});
  }
}

// Parses the depths on each call, e.g. "1,4,8" gives {1, 4, 8}. A key that is not in the registry
// gives empty text, and so an empty list.
std::vector<int> depthList(std::string_view format) {
  std::vector<int> depths;
  const std::string text = AllowedDepths(format);
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    int depth = 0;
    // from_chars stops at the first character that is not a digit. When it fails, next equals p
    // and nothing is added, but the scan below still moves p forward.
    auto [next, ec] = std::from_chars(p, end, depth);
    if (ec == std::errc()) depths.push_back(depth);
    p = next;
    while (p < end && *p != ',') ++p;
    if (p < end) ++p;
  }
  return depths;
}

// One signature: the bytes a file starts with, as hexadecimal pairs, "??" for
// a byte that is not compared. Rows are tried in order and the last match
// wins, so a more specific row follows the general one it refines (CR2 after
// TIFF).
struct SignatureRow {
  const char* label;
  const char* pattern;
};

constexpr SignatureRow kSignatures[] = {
    {"ICO", "00 00 01 00"},
    {"MPEG", "00 00 01 B3"},
    {"MPG/VOB", "00 00 01 BA"},
    {"MKV/MKA/WEBM", "1A 45 DF A3"},
    {"LUAC", "1B 4C 75 61"},
    {"GZ", "1F 8B"},
    {"PS", "25 21 50 53"},
    {"PDF", "25 50 44 46 2D"},
    {"ACE", "2A 2A 41 43 45 2A 2A"},
    {"XPM", "2F 2A 20 58 50 4D 20 2A 2F"},
    {"ASF/WMA/WMV", "30 26 B2 75 8E 66 CF 11 A6 D9 00 AA 00 62 CE 6C"},
    {"SRT", "31 0A 30 30"},
    {"7Z", "37 7A BC AF 27 1C"},
    {"PSD", "38 42 50 53"},
    {"FH8", "41 47 44 33"},
    {"DJVU", "41 54 26 54 46 4F 52 4D ?? ?? ?? ?? 44 4A 56"},
    {"BLEND", "42 4C 45 4E 44 45 52"},
    {"BMP", "42 4D"},
    {"BPG", "42 50 47 FB"},
    {"BZ2", "42 5A 68"},
    {"SWF", "43 57 53"},
    {"DRC", "44 52 41 43 4F"},
    {"FLIF", "46 4C 49 46"},
    {"SWF", "46 57 53"},
    {"FLV", "46 4C 56"},
    {"GIF87A", "47 49 46 38 37 61"},
    {"GIF89A", "47 49 46 38 39 61"},
    {"TIFF (LE)", "49 49 2A 00"},
    {"CR2", "49 49 2A 00 10 00 00 00 43 52"},
    {"CHM", "49 54 53 46 03 00 00 00 60 00 00 00"},
    {"MP3/ID3V2", "49 44 33"},
    {"CAB (IS)", "49 53 63 28"},
    {"LZ", "4C 5A 49 50"},
    {"MLV", "4D 4C 56 49"},
    {"TIFF (BE)", "4D 4D 00 2A"},
    {"CAB", "4D 53 43 46"},
    {"MID/MIDI", "4D 54 68 64"},
    {"EXE/DLL (MZ/PE/NE)", "4D 5A"},
    {"NUI", "4E 55 52 55 49 4D 47"},
    {"NUP", "4E 55 52 55 50 41 4C"},
    {"OGG/OGA/OGV", "4F 67 67 53"},
    {"PBM", "50 31 0A"},
    {"PGM", "50 32 0A"},
    {"PPM", "50 33 0A"},
    {"ZIP", "50 4B 03 04"},
    {"ZIP (E)", "50 4B 05 06"},
    {"ZIP (S)", "50 4B 07 08"},
    {"ANI", "52 49 46 46 ?? ?? ?? ?? 41 43 4F 4E"},
    {"AVI", "52 49 46 46 ?? ?? ?? ?? 41 56 49 20"},
    {"WAV", "52 49 46 46 ?? ?? ?? ?? 57 41 56 45"},
    {"WEBP", "52 49 46 46 ?? ?? ?? ?? 57 45 42 50"},
    {"RAR (1.5+)", "52 61 72 21 1A 07 00"},
    {"RAR (5.0+)", "52 61 72 21 1A 07 01 00"},
    {"DPX (BE)", "53 44 50 58"},
    {"SQLITE/DB", "53 51 4C 69 74 65 20 66 6F 72 6D 61 74 20 33 00"},
    {"DPX (LE)", "58 50 44 53"},
    {"EXE (ZM)", "5A 4D"},
    {"ARJ", "60 EA"},
    {"FLAC", "66 4C 61 43"},
    {"3GP", "66 74 79 70 33 67"},
    {"XCF", "67 69 6D 70 20 78 63 66"},
    {"TOX", "74 6F 78 33"},
    {"EXR", "76 2F 31 01"},
    {"XAR", "78 61 72 21"},
    {"RTF", "7B 5C 72 74 66 31"},
    {"CIN", "80 2A 5F D7"},
    {"PNG", "89 50 4E 47 0D 0A 1A 0A"},
    {"CLASS", "CA FE BA BE"},
    {"LEP", "CF 84 01"},
    {"DOC/XLS/PPT", "D0 CF 11 E0 A1 B1 1A E1"},
    {"WMF", "D7 CD C6 9A"},
    {"XZ", "FD 37 7A 58 5A 00"},
    {"JPG", "FF D8 FF DB"},
    {"JPEG/JFIF", "FF D8 FF E0 00 10 4A 46 49 46 00 01"},
    {"JPEG", "FF D8 FF EE"},
    {"JPEG/EXIF", "FF D8 FF E1 ?? ?? 45 78 69 66 00 00"},
    {"MP3", "FF F2"},
    {"MP3", "FF F3"},
    {"MP3", "FF FB"},
};

// The number of bytes read, and so the longest pattern that can still match: any compared byte
// past what was read fails.
constexpr std::size_t kSignatureBytes = 20;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;  // "?" and anything else: not compared
}

// A byte that reaches beyond what was read never matches.
bool matches(std::string_view pattern, const unsigned char* bytes, std::size_t count) {
  std::size_t offset = 0;
  // Steps three characters per byte, two digits and a space. i + 1 < size stops at the last full
  // pair: for "12 34" (size 5) it visits i = 0 and 3, that is offsets 0 and 1.
  for (std::size_t i = 0; i + 1 < pattern.size(); i += 3, ++offset) {
    const int high = hexDigit(pattern[i]);
    const int low = hexDigit(pattern[i + 1]);
    if (high < 0 || low < 0) continue;
    // A compared byte at or past count fails the match; wildcards past count do not.
    if (offset >= count || bytes[offset] != high * 16 + low) return false;
  }
  // A pattern made only of wildcards matches any file, even one of zero bytes.
  return true;
}

}  // namespace

// Built on first call and never changed, so the returned reference stays valid for the whole
// process.
const std::vector<std::string>& InputFormatList() {
  static const std::vector<std::string> list{"jpg"};
  return list;
}

const std::vector<std::string>& OutputFormatList() {
  static const std::vector<std::string> list{"psd"};
  return list;
}

// Every lookup below calls this first, so the registries are filled before any read, even when no
// front end called it.
void BuildRegistries() { std::call_once(builtOnce(), fillRegistries); }

const OutputFormatRegistryMap& OutputFormatRegistry() {
  BuildRegistries();
  return registries().outputFormats;
}

const InputExtensionRegistryList& InputExtensionRegistry() {
  BuildRegistries();
  return registries().inputExtensions;
}

// Returns a copy of the text; a missing key gives an empty string, which depthList turns into no
// depths.
std::string AllowedDepths(std::string_view format) {
  const auto& formats = OutputFormatRegistry();
  const auto it = formats.find(format);
  return it == formats.end() ? std::string() : it->second.allowedDepths;
}

// Depth 0 means automatic and passes for any key, even one that is not in the registry. Any other
// depth must be in the parsed list.
bool IsAllowedDepth(std::string_view format, int depth) {
  if (depth == 0) return true;
  for (int allowed : depthList(format)) {
    if (allowed == depth) return true;
  }
  return false;
}

// Relies on the list being ascending. For "1,4,8,16,24,32" and a source depth of 12 it returns 16;
// for 48 no depth is large enough, so it returns the last one, 32. A missing key has no depths and
// gives 0.
int AutoDepth(std::string_view format, int sourceDepth) {
  const std::vector<int> depths = depthList(format);
  for (int depth : depths) {
    if (depth >= sourceDepth) return depth;
  }
  return depths.empty() ? 0 : depths.back();
}

// Gives the error label when the path cannot be opened as a regular file. A file shorter than 20
// bytes still goes on to matching, with count set to the number of bytes read.
std::string DetectFileSignature(const std::string& path) {
  std::string label = "[ERROR] UNRECOGNIZED";
  std::array<unsigned char, kSignatureBytes> bytes{};
  std::size_t count = 0;
  {
    const platform::FileDescriptor file = platform::OpenRegularFile(path);
    if (!file) return label;
    // The buffer starts zero-filled, but matches never compares past count, so those zeros are
    // never taken for file bytes.
    count = platform::ReadUpTo(file, bytes.data(), bytes.size());
  }
  for (const auto& row : kSignatures) {
    // There is no early exit: every row is tried, and with no match at all the error label stays.
    if (matches(row.pattern, bytes.data(), count)) label = row.label;
  }
  return label;
}

}  // namespace kelvaro::engine
