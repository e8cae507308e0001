/*
 * Builds, once, the table that ties each configuration key to a field of Settings, its format, its
 * command-line option and the switch field it depends on. Each row names its field through a
 * captureless lambda. access turns that lambda into a pair of function pointers, or into a CodeRef
 * of get and set functions for an enumerated field, so the table holds one plain type for every
 * field. Rows are made with chained Row setters and sliced to SettingField when copied into the
 * vector. SettingFields returns the rows in the order written, and FindField and FindOptionField
 * scan them from the front.
 */
#include "settings/setting_fields.h"

#include <type_traits>
#include <vector>

namespace kelvaro {

namespace {

// Member is the type of a lambda that gives the field of a record, const
// or not; it has no captures, so a fresh one can be made wherever needed.
template <typename Member>
using FieldType = std::remove_reference_t<std::invoke_result_t<Member, Settings&>>;

// Whether a CodeRef can reach a field of type T without losing bits: a flag,
// or an enumerated type over int8_t.
template <typename T>
constexpr bool isCodeField() {
  // Only int8_t, or an enum whose underlying type is int8_t, passes. For these, the int8_t round
  // trip of a CodeRef keeps every value: code 2 cast to such an enum and back is 2 again. An
  // int32_t field would lose its high bits and must use a plain reference.
  if constexpr (std::is_enum_v<T>) return std::is_same_v<std::underlying_type_t<T>, int8_t>;
  else return std::is_same_v<T, int8_t>;
}

// The field as its code: it is stored as the enumerated type (or flag) it is.
template <typename Member>
CodeRef codeRef(Member) {
  using T = FieldType<Member>;
  // Any other field type, such as an int32_t field named through SWITCH, fails to compile here.
  static_assert(isCodeField<T>());
  // Unary + turns each captureless lambda into the plain function pointer CodeRef stores. Inside,
  // Member{} makes a fresh accessor, since a captureless lambda can be default-constructed in
  // C++20 and nothing is captured to carry over.
  return {+[](const Settings& s) { return static_cast<int8_t>(Member{}(s)); },
          +[](Settings& s, int8_t code) { Member{}(s) = static_cast<T>(code); }};
}

// Both accessors of a field, mutable and const: references for numbers and
// texts, the code for an enumerated field.
struct Access {
  // The mutable side, which ReadConfig visits to store a value parsed from the file.
  FieldRef field;
  // The const side, which FormatConfig visits to print the value into the saved file.
  ConstFieldRef read;
};

// An enumerated field gets one CodeRef in both slots, since its get takes a const record and its
// set a mutable one. Every other field gets two reference-returning function pointers. The field's
// type must then be one that FieldReader has an overload for (int8_t, int32_t, float or
// std::string), or visiting the row does not compile.
template <typename Member>
Access access(Member member) {
  using T = FieldType<Member>;
  if constexpr (std::is_enum_v<T>) {
    const CodeRef code = codeRef(member);
    return {code, code};
  } else {
    // The explicit -> T& and -> const T& make each lambda convert to the exact pointer type of the
    // variant. Without them the lambda would return a copy, and the pointer types would not match.
    return {+[](Settings& s) -> T& { return Member{}(s); },
            +[](const Settings& s) -> const T& { return Member{}(s); }};
  }
}

// REF(General, cfg) expands to access on a generic lambda. auto& lets the same lambda accept both
// Settings& and const Settings&, as FieldType and the const accessor need. The group may be a
// nested path such as Transform.rotation.
#define REF(group, member) access([](auto& s) -> auto& { return s.group.member; })
// SWITCH names the on/off field a row depends on. It goes straight to codeRef, so that field must
// pass isCodeField.
#define SWITCH(group, member) codeRef([](auto& s) -> auto& { return s.group.member; })

// Row only adds chainable setters to SettingField. Each setter changes the members it names and
// returns the row, so calls can follow one another in any order.
struct Row : SettingField {
  Row(const char* section_, const char* key_, Access access_) {
    section = section_;
    key = key_;
    field = access_.field;
    read = access_.read;
  }
  // FieldReader then stores this value from the file with the spaces at both ends removed.
  Row& trim() { trimmed = true; return *this; }
  // A read-only row is still read by ReadConfig, but FormatConfig never writes it, so its key does
  // not appear in a saved file.
  Row& onlyRead() { readOnly = true; return *this; }
  // FormatConfig writes a row with a format only for a name in the input or output list, compared
  // ignoring ASCII case. It writes such rows after the section's other keys, in the list's order.
  Row& of(const char* format_) { format = format_; return *this; }
  // Gives the row a command-line option and the kind of value that option takes: Integer, Decimal
  // or Text in this table.
  Row& opt(const char* name, OptionValue kind) { option = name; value = kind; return *this; }
  // flagValue records the value the flag puts in the field. It is 1 by default; Keep Subfolders
  // passes 0 through "--NO-SUBFOLDERS", and When PSD Exists passes the code of Skip.
  Row& flag(const char* name, int8_t stored = 1) {
    option = name;
    value = OptionValue::Flag;
    flagValue = stored;
    return *this;
  }
  // A keyword option takes its spellings from the given table. The same table can serve several
  // rows, as FrameLoading does for GIF, ICO and TIFF.
  Row& kw(const char* name, KeywordTable table) {
    option = name;
    value = OptionValue::Keyword;
    keywords = table;
    return *this;
  }
  // Links the row to the on/off field it depends on and the value that field holds for this row.
  // Watermark Text uses 1 and Watermark Image uses 2 on the same Do Watermark field.
  Row& sw(CodeRef ref, int8_t stored = 1) { switchField = ref; switchValue = stored; return *this; }
  // Sets profileUnquotes; in this table, only Filename Mask uses it.
  Row& unquotedInProfile() { profileUnquotes = true; return *this; }
};

using V = OptionValue;
using K = KeywordTable;

// The rows of one section must stay next to each other. FormatConfig starts a new section at each
// change of section name, so a split section would be written twice.
std::vector<SettingField> buildTable() {
  // FormatConfig writes the General CFG row as kConfigVersion, not the value the record holds. It
  // leaves out every Window key unless Save Window Position is 1.
  const Row rows[] = {
      Row("General", "CFG", REF(General, cfg)),
      Row("General", "Language", REF(General, language)),
      Row("General", "Update Range", REF(General, updateRange)),
      Row("General", "Update Date", REF(General, updateDate)),
      Row("General", "Save Window Position", REF(General, saveWindowPosition)),

      Row("Window", "IsMaximized", REF(Window, isMaximized)),
      Row("Window", "Width", REF(Window, width)),
      Row("Window", "Height", REF(Window, height)),
      Row("Window", "X", REF(Window, x)),
      Row("Window", "Y", REF(Window, y)),
      Row("Window", "Hide Passwords", REF(Window, hidePasswords)).onlyRead(),
      Row("Window", "Show Single Password", REF(Window, showSinglePassword)).onlyRead(),
      Row("Window", "Show Password List", REF(Window, showPasswordList)).onlyRead(),
      Row("Window", "Show Character Set", REF(Window, showCharacterSet)).onlyRead(),
      Row("Window", "Show Advanced Options", REF(Window, showAdvancedOptions)).onlyRead(),

      Row("Interface", "UI Theme", REF(Interface, uiTheme)),
      Row("Interface", "UI Size", REF(Interface, uiSize)),

      Row("Input", "Format", REF(Input, format)),
      Row("Input", "DDS Load As", REF(Input, ddsLoadAs)).of("dds").kw("--DDS-LOAD-AS", K::DdsLoadAs),
      Row("Input", "GIF Frame Loading", REF(Input, gifFrameLoading)).of("gif")
          .kw("--GIF-FRAME-LOADING", K::FrameLoading),
      Row("Input", "ICO Frame Loading", REF(Input, icoFrameLoading)).of("ico")
          .kw("--ICO-FRAME-LOADING", K::FrameLoading),
      Row("Input", "PSD Color Mode", REF(Input, psdColorMode)).of("psd")
          .kw("--PSD-COLOR-MODE", K::ColorMode),
      Row("Input", "RAW Load As", REF(Input, rawLoadAs)).of("raw").kw("--RAW-LOAD-AS", K::RawLoadAs),
      Row("Input", "RAW Header Size", REF(Input, rawHeaderSize)).of("raw")
          .opt("--RAW-HEADER-SIZE", V::Integer),
      Row("Input", "RAW Image Width", REF(Input, rawImageWidth)).of("raw")
          .opt("--RAW-WIDTH", V::Integer),
      Row("Input", "RAW Image Height", REF(Input, rawImageHeight)).of("raw")
          .opt("--RAW-HEIGHT", V::Integer),
      Row("Input", "RAW Tone Mapping", REF(Input, rawToneMapping)).of("raw")
          .kw("--RAW-TONE-MAPPING", K::ToneMapping),
      Row("Input", "TIFF Frame Loading", REF(Input, tiffFrameLoading)).of("tiff")
          .kw("--TIFF-FRAME-LOADING", K::FrameLoading),

      Row("Output", "Format", REF(Output, format)),
      Row("Output", "BMP BPP", REF(Output, bmpBpp)).of("bmp").opt("--BMP-BPP", V::Integer),
      Row("Output", "BMP Compression", REF(Output, bmpCompression)).of("bmp")
          .kw("--BMP-COMPRESSION", K::Compression),
      Row("Output", "BMP Color Table", REF(Output, bmpColorTable)).of("bmp")
          .kw("--BMP-COLOR-TABLE", K::ColorTable),
      Row("Output", "DDS BPP", REF(Output, ddsBpp)).of("dds").opt("--DDS-BPP", V::Integer),
      Row("Output", "EXR BPP", REF(Output, exrBpp)).of("exr").opt("--EXR-BPP", V::Integer),
      Row("Output", "EXR Compression", REF(Output, exrCompression)).of("exr")
          .kw("--EXR-COMPRESSION", K::Compression),
      Row("Output", "GIF BPP", REF(Output, gifBpp)).of("gif").opt("--GIF-BPP", V::Integer),
      Row("Output", "HDR BPP", REF(Output, hdrBpp)).of("hdr").opt("--HDR-BPP", V::Integer),
      Row("Output", "ICO BPP", REF(Output, icoBpp)).of("ico").opt("--ICO-BPP", V::Integer),
      Row("Output", "J2K BPP", REF(Output, j2kBpp)).of("j2k").opt("--J2K-BPP", V::Integer),
      Row("Output", "JNG BPP", REF(Output, jngBpp)).of("jng").opt("--JNG-BPP", V::Integer),
      Row("Output", "JP2 BPP", REF(Output, jp2Bpp)).of("jp2").opt("--JP2-BPP", V::Integer),
      Row("Output", "JPG BPP", REF(Output, jpgBpp)).of("jpg").opt("--JPG-BPP", V::Integer),
      Row("Output", "JPG Quality", REF(Output, jpgQuality)).of("jpg").opt("--JPG-QUALITY", V::Integer),
      Row("Output", "JPG Chroma", REF(Output, jpgChroma)).of("jpg")
          .kw("--JPG-CHROMA", K::ChromaSubsampling),
      Row("Output", "JPG Save As", REF(Output, jpgSaveAs)).of("jpg").kw("--JPG-SAVE-AS", K::JpegSaveAs),
      Row("Output", "JXR BPP", REF(Output, jxrBpp)).of("jxr").opt("--JXR-BPP", V::Integer),
      Row("Output", "PBM BPP", REF(Output, pbmBpp)).of("pbm").opt("--PBM-BPP", V::Integer),
      Row("Output", "PCX BPP", REF(Output, pcxBpp)).of("pcx").opt("--PCX-BPP", V::Integer),
      Row("Output", "PFM BPP", REF(Output, pfmBpp)).of("pfm").opt("--PFM-BPP", V::Integer),
      Row("Output", "PGM BPP", REF(Output, pgmBpp)).of("pgm").opt("--PGM-BPP", V::Integer),
      Row("Output", "PNG BPP", REF(Output, pngBpp)).of("png").opt("--PNG-BPP", V::Integer),
      Row("Output", "PNG Compression", REF(Output, pngCompression)).of("png")
          .kw("--PNG-COMPRESSION", K::Compression),
      Row("Output", "PNG Interlaced", REF(Output, pngInterlaced)).of("png").flag("--PNG-INTERLACED"),
      Row("Output", "PPM BPP", REF(Output, ppmBpp)).of("ppm").opt("--PPM-BPP", V::Integer),
      Row("Output", "PSD BPP", REF(Output, psdBpp)).of("psd").opt("--PSD-BPP", V::Integer),
      Row("Output", "TGA BPP", REF(Output, tgaBpp)).of("tga").opt("--TGA-BPP", V::Integer),
      Row("Output", "TGA Compression", REF(Output, tgaCompression)).of("tga")
          .kw("--TGA-COMPRESSION", K::Compression),
      Row("Output", "TIFF BPP", REF(Output, tiffBpp)).of("tiff").opt("--TIFF-BPP", V::Integer),
      Row("Output", "TIFF Compression", REF(Output, tiffCompression)).of("tiff")
          .kw("--TIFF-COMPRESSION", K::Compression),
      Row("Output", "TIFF Color Mode", REF(Output, tiffColorMode)).of("tiff")
          .kw("--TIFF-COLOR-MODE", K::ColorMode),
      Row("Output", "WBMP BPP", REF(Output, wbmpBpp)).of("wbmp").opt("--WBMP-BPP", V::Integer),
      Row("Output", "WEBP BPP", REF(Output, webpBpp)).of("webp").opt("--WEBP-BPP", V::Integer),
      Row("Output", "WEBP Quality", REF(Output, webpQuality)).of("webp")
          .opt("--WEBP-QUALITY", V::Integer),
      Row("Output", "XPM BPP", REF(Output, xpmBpp)).of("xpm").opt("--XPM-BPP", V::Integer),

      Row("Transform", "Do Image Rotation", REF(Transform.rotation, doImageRotation)),
      Row("Transform", "Image Rotation Type", REF(Transform.rotation, imageRotationType))
          .kw("--ROTATION-TYPE", K::RotationType),
      Row("Transform", "Image Rotation", REF(Transform.rotation, imageRotation))
          .opt("--ROTATION", V::Integer).sw(SWITCH(Transform.rotation, doImageRotation)),
      Row("Transform", "Image Rotation Back Color", REF(Transform.rotation, imageRotationBackColor))
          .trim().opt("--ROTATION-BACK-COLOR", V::Text),
      Row("Transform", "Do Image Resize", REF(Transform.resize, doImageResize)),
      Row("Transform", "Image Width", REF(Transform.resize, imageWidth))
          .opt("--WIDTH", V::Integer).sw(SWITCH(Transform.resize, doImageResize)),
      Row("Transform", "Image Width Unit", REF(Transform.resize, imageWidthUnit))
          .kw("--WIDTH-UNIT", K::SizeUnit),
      Row("Transform", "Image Height", REF(Transform.resize, imageHeight))
          .opt("--HEIGHT", V::Integer).sw(SWITCH(Transform.resize, doImageResize)),
      Row("Transform", "Image Height Unit", REF(Transform.resize, imageHeightUnit))
          .kw("--HEIGHT-UNIT", K::SizeUnit),
      Row("Transform", "Keep Aspect Ratio", REF(Transform.resize, keepAspectRatio))
          .flag("--KEEP-ASPECT-RATIO"),
      Row("Transform", "Image Resize Type", REF(Transform.resize, imageResizeType))
          .kw("--RESIZE-TYPE", K::ResizeType),
      Row("Transform", "Image Resize Algorithm", REF(Transform.resize, imageResizeAlgorithm))
          .kw("--RESIZE-ALGORITHM", K::ResizeAlgorithm),
      Row("Transform", "Do Image Flip Horizontal", REF(Transform.flip, doImageFlipHorizontal))
          .flag("--FLIP-HORIZONTAL"),
      Row("Transform", "Do Image Flip Vertical", REF(Transform.flip, doImageFlipVertical))
          .flag("--FLIP-VERTICAL"),

      Row("Adjustment", "Do Image Color Correction",
          REF(Adjustment.correction, doImageColorCorrection)),
      Row("Adjustment", "Image Brightness", REF(Adjustment.correction, imageBrightness))
          .opt("--BRIGHTNESS", V::Integer)
          .sw(SWITCH(Adjustment.correction, doImageColorCorrection)),
      Row("Adjustment", "Image Contrast", REF(Adjustment.correction, imageContrast))
          .opt("--CONTRAST", V::Integer)
          .sw(SWITCH(Adjustment.correction, doImageColorCorrection)),
      Row("Adjustment", "Image Gamma", REF(Adjustment.correction, imageGamma))
          .opt("--GAMMA", V::Decimal)
          .sw(SWITCH(Adjustment.correction, doImageColorCorrection)),
      Row("Adjustment", "Image Invert", REF(Adjustment.correction, imageInvert))
          .flag("--INVERT").sw(SWITCH(Adjustment.correction, doImageColorCorrection)),
      Row("Adjustment", "Do Image Greyscale", REF(Adjustment.greyscale, doImageGreyscale))
          .flag("--GREYSCALE"),
      Row("Adjustment", "Do Image Threshold", REF(Adjustment.threshold, doImageThreshold)),
      Row("Adjustment", "Image Threshold", REF(Adjustment.threshold, imageThreshold))
          .opt("--THRESHOLD", V::Integer).sw(SWITCH(Adjustment.threshold, doImageThreshold)),
      Row("Adjustment", "Do Image Dither", REF(Adjustment.dither, doImageDither)),
      Row("Adjustment", "Image Dither Algorithm", REF(Adjustment.dither, imageDitherAlgorithm))
          .kw("--DITHER", K::DitherAlgorithm).sw(SWITCH(Adjustment.dither, doImageDither)),

      Row("Frame", "Do Frame", REF(Frame, doFrame)),
      Row("Frame", "Solid Left", REF(Frame, solidLeft))
          .opt("--FR-SOLID-LEFT", V::Integer).sw(SWITCH(Frame, doFrame)),
      Row("Frame", "Solid Right", REF(Frame, solidRight))
          .opt("--FR-SOLID-RIGHT", V::Integer).sw(SWITCH(Frame, doFrame)),
      Row("Frame", "Solid Top", REF(Frame, solidTop))
          .opt("--FR-SOLID-TOP", V::Integer).sw(SWITCH(Frame, doFrame)),
      Row("Frame", "Solid Bottom", REF(Frame, solidBottom))
          .opt("--FR-SOLID-BOTTOM", V::Integer).sw(SWITCH(Frame, doFrame)),
      Row("Frame", "Solid Left Color", REF(Frame, solidLeftColor)).trim()
          .opt("--FR-SOLID-LEFT-COLOR", V::Text),
      Row("Frame", "Solid Right Color", REF(Frame, solidRightColor)).trim()
          .opt("--FR-SOLID-RIGHT-COLOR", V::Text),
      Row("Frame", "Solid Top Color", REF(Frame, solidTopColor)).trim()
          .opt("--FR-SOLID-TOP-COLOR", V::Text),
      Row("Frame", "Solid Bottom Color", REF(Frame, solidBottomColor)).trim()
          .opt("--FR-SOLID-BOTTOM-COLOR", V::Text),
      Row("Frame", "Solid Opacity", REF(Frame, solidOpacity)).opt("--FR-SOLID-OPACITY", V::Integer),

      Row("Watermark", "Do Watermark", REF(Watermark, doWatermark)),
      Row("Watermark", "Text", REF(Watermark, text)).trim()
          .opt("--WM-TEXT", V::Text).sw(SWITCH(Watermark, doWatermark), 1),
      Row("Watermark", "Fonts", REF(Watermark, fonts)).trim(),
      Row("Watermark", "Font", REF(Watermark, font)).trim().opt("--WM-FONT", V::Text),
      Row("Watermark", "Font Size", REF(Watermark, fontSize)).opt("--WM-FONT-SIZE", V::Integer),
      Row("Watermark", "Font Leading", REF(Watermark, fontLeading))
          .opt("--WM-FONT-LEADING", V::Integer),
      Row("Watermark", "Font Colors", REF(Watermark, fontColors)).trim(),
      Row("Watermark", "Font Color", REF(Watermark, fontColor)).trim()
          .opt("--WM-FONT-COLOR", V::Text),
      Row("Watermark", "Font Style", REF(Watermark, fontStyle)).kw("--WM-FONT-STYLE", K::FontStyle),
      Row("Watermark", "Font Effect", REF(Watermark, fontEffect))
          .kw("--WM-FONT-EFFECT", K::FontEffect),
      Row("Watermark", "Text Antialiasing", REF(Watermark, textAntialiasing))
          .flag("--WM-TEXT-ANTIALIASING"),
      Row("Watermark", "Text Alignment", REF(Watermark, textAlignment))
          .kw("--WM-TEXT-ALIGNMENT", K::TextAlignment),
      Row("Watermark", "Text Padding", REF(Watermark, textPadding))
          .opt("--WM-TEXT-PADDING", V::Integer),
      Row("Watermark", "Text Opacity", REF(Watermark, textOpacity))
          .opt("--WM-TEXT-OPACITY", V::Integer),
      Row("Watermark", "Back Colors", REF(Watermark, backColors)).trim(),
      Row("Watermark", "Back Color", REF(Watermark, backColor)).trim()
          .opt("--WM-BACK-COLOR", V::Text),
      Row("Watermark", "Back Opacity", REF(Watermark, backOpacity))
          .opt("--WM-BACK-OPACITY", V::Integer),
      Row("Watermark", "Text Boundary", REF(Watermark, textBoundary))
          .kw("--WM-TEXT-BOUNDARY", K::Boundary),
      Row("Watermark", "Text Position", REF(Watermark, textPosition))
          .kw("--WM-TEXT-POSITION", K::Position),
      Row("Watermark", "Text X Offset", REF(Watermark, textXOffset))
          .opt("--WM-TEXT-X-OFFSET", V::Integer),
      Row("Watermark", "Text Y Offset", REF(Watermark, textYOffset))
          .opt("--WM-TEXT-Y-OFFSET", V::Integer),
      Row("Watermark", "Text Rotation", REF(Watermark, textRotation))
          .opt("--WM-TEXT-ROTATION", V::Integer),
      Row("Watermark", "Text Size", REF(Watermark, textSize)).kw("--WM-TEXT-SIZE", K::SizeMode),
      Row("Watermark", "Text Scale", REF(Watermark, textScale)),
      Row("Watermark", "Image", REF(Watermark, image)).trim()
          .opt("--WM-IMAGE", V::Text).sw(SWITCH(Watermark, doWatermark), 2),
      Row("Watermark", "Image Greyscale", REF(Watermark, imageGreyscale))
          .flag("--WM-IMAGE-GREYSCALE"),
      Row("Watermark", "Image Opacity", REF(Watermark, imageOpacity))
          .opt("--WM-IMAGE-OPACITY", V::Integer),
      Row("Watermark", "Image Boundary", REF(Watermark, imageBoundary))
          .kw("--WM-IMAGE-BOUNDARY", K::Boundary),
      Row("Watermark", "Image Position", REF(Watermark, imagePosition))
          .kw("--WM-IMAGE-POSITION", K::Position),
      Row("Watermark", "Image X Offset", REF(Watermark, imageXOffset))
          .opt("--WM-IMAGE-X-OFFSET", V::Integer),
      Row("Watermark", "Image Y Offset", REF(Watermark, imageYOffset))
          .opt("--WM-IMAGE-Y-OFFSET", V::Integer),
      Row("Watermark", "Image Rotation", REF(Watermark, imageRotation))
          .opt("--WM-IMAGE-ROTATION", V::Integer),
      Row("Watermark", "Image Size", REF(Watermark, imageSize)).kw("--WM-IMAGE-SIZE", K::SizeMode),
      Row("Watermark", "Image Scale", REF(Watermark, imageScale)),

      Row("Advanced", "Filename Mask", REF(Advanced, filenameMask)).trim()
          .opt("--FILENAME-MASK", V::Text).unquotedInProfile(),
      Row("Advanced", "File Timestamp", REF(Advanced, fileTimestamp))
          .kw("--FILE-TIMESTAMP", K::FileTimestamp),
      Row("Advanced", "Custom Timestamp", REF(Advanced, customTimestamp))
          .opt("--FILE-TIMESTAMP-CUSTOM", V::Integer),
      Row("Advanced", "Out Folders History", REF(Advanced, outFoldersHistory)),
      Row("Advanced", "Out Folders Number", REF(Advanced, outFoldersNumber)),
      Row("Advanced", "Keep Subfolders", REF(Advanced, keepSubfolders)).flag("--NO-SUBFOLDERS", 0),
      Row("Advanced", "Strip Location", REF(Advanced, stripLocation)).flag("--STRIP-LOCATION"),
      Row("Advanced", "Strip Metadata", REF(Advanced, stripMetadata)).flag("--STRIP-METADATA"),
      Row("Advanced", "Include Subfolders", REF(Advanced, includeSubfolders)),
      Row("Advanced", "When PSD Exists", REF(Advanced, whenPsdExists))
          .flag("--SKIP-EXISTING", CodeOf(ExistingPsd::Skip)),

      Row("File", "Recent Out Folders", REF(File, recentOutFolders)),
      Row("File", "Recent Files", REF(File, recentFiles)),
      Row("File", "TxtFields", REF(File, txtFields)).trim().onlyRead(),
      Row("File", "CsvDelimiter", REF(File, csvDelimiter)).trim().onlyRead(),

      Row("Privacy", "Clean Recent Files", REF(Privacy, cleanRecentFiles)),
  };
  // Copies only the SettingField part of each Row; the setters are needed only while the rows are
  // being built.
  return std::vector<SettingField>(std::begin(rows), std::end(rows));
}

#undef REF
#undef SWITCH

}  // namespace

// Built on the first call. A function-local static is initialised exactly once, even when the
// first calls run at the same time, so the span stays valid for the rest of the program.
std::span<const SettingField> SettingFields() {
  static const std::vector<SettingField> table = buildTable();
  return table;
}

// Both names are compared exactly, letter case included. The first matching row is returned, and
// nullptr when none matches.
const SettingField* FindField(std::string_view section, std::string_view key) {
  for (const SettingField& f : SettingFields()) {
    if (section == f.section && key == f.key) return &f;
  }
  return nullptr;
}

// The compare is exact, so the caller must pass the option already upper-cased, as in "--WIDTH".
// Rows whose option is null are skipped. The first match wins, and nullptr comes back when none
// matches.
const SettingField* FindOptionField(std::string_view upperName) {
  for (const SettingField& f : SettingFields()) {
    if (f.option && upperName == f.option) return &f;
  }
  return nullptr;
}

}  // namespace kelvaro
