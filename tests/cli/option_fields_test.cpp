// Where every settings option lands, written out option by option from the
// user's documentation rather than read back from the field table, so an
// option wired to the wrong field, the wrong keyword table or the wrong
// conversion shows up here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "settings/field_values.h"
#include "text/ascii.h"

namespace kelvaro::cli {
namespace {

// How the option's value is given and what the field must show after it.
enum class Kind {
  Integer,  // "=$1F" shows 31: hexadecimal read as an integer
  Decimal,  // "=2.5"
  Text,     // a quoted value split over two parameters shows "a b"
  Flag,     // "=0" is ignored; the field shows `shown`
  Keyword,  // "=" + value in lower case; the field shows the code `shown`
};

// One row of the table: the option as typed, the section and key of the field it must set, and how
// its value is given and checked.
struct Case {
  const char* option;
  const char* section;
  const char* key;
  Kind kind;
  // Read only for Keyword rows, where it is the keyword written after the "=".
  const char* value = "";
  // Read only for Flag and Keyword rows; for Integer, Decimal and Text the expected text comes
  // from expectedFor instead.
  const char* shown = "";
  // Null when the option turns no second field on; when set, that field is also exempt from the
  // nothing-else-changed check.
  const char* switchKey = nullptr;  // in the same section; shows switchShown
  // Defaults to "1"; the two watermark rows set it explicitly so the text option shows 1 and the
  // image option shows 2 in Do Watermark.
  const char* switchShown = "1";
};

// One-letter aliases keep each table row on one line; Decimal has none and is spelled out in its
// only row, --gamma.
constexpr Kind I = Kind::Integer;
constexpr Kind T = Kind::Text;
constexpr Kind F = Kind::Flag;
constexpr Kind K = Kind::Keyword;

// Besides driving the first test, this table is the documented option list: the second test
// requires its options, upper-cased, to equal the option names in SettingFields().
const Case kCases[] = {
    {"--dds-load-as", "Input", "DDS Load As", K, "rgba", "2"},
    {"--gif-frame-loading", "Input", "GIF Frame Loading", K, "random", "4"},
    {"--ico-frame-loading", "Input", "ICO Frame Loading", K, "last", "3"},
    {"--tiff-frame-loading", "Input", "TIFF Frame Loading", K, "middle", "2"},
    {"--psd-color-mode", "Input", "PSD Color Mode", K, "lab", "2"},
    {"--raw-load-as", "Input", "RAW Load As", K, "48", "5"},
    {"--raw-header-size", "Input", "RAW Header Size", I},
    {"--raw-width", "Input", "RAW Image Width", I},
    {"--raw-height", "Input", "RAW Image Height", I},
    {"--raw-tone-mapping", "Input", "RAW Tone Mapping", K, "gd", "4"},

    {"--bmp-bpp", "Output", "BMP BPP", I},
    {"--dds-bpp", "Output", "DDS BPP", I},
    {"--exr-bpp", "Output", "EXR BPP", I},
    {"--gif-bpp", "Output", "GIF BPP", I},
    {"--hdr-bpp", "Output", "HDR BPP", I},
    {"--ico-bpp", "Output", "ICO BPP", I},
    {"--j2k-bpp", "Output", "J2K BPP", I},
    {"--jng-bpp", "Output", "JNG BPP", I},
    {"--jp2-bpp", "Output", "JP2 BPP", I},
    {"--jpg-bpp", "Output", "JPG BPP", I},
    {"--jxr-bpp", "Output", "JXR BPP", I},
    {"--pbm-bpp", "Output", "PBM BPP", I},
    {"--pcx-bpp", "Output", "PCX BPP", I},
    {"--pfm-bpp", "Output", "PFM BPP", I},
    {"--pgm-bpp", "Output", "PGM BPP", I},
    {"--png-bpp", "Output", "PNG BPP", I},
    {"--ppm-bpp", "Output", "PPM BPP", I},
    {"--psd-bpp", "Output", "PSD BPP", I},
    {"--tga-bpp", "Output", "TGA BPP", I},
    {"--tiff-bpp", "Output", "TIFF BPP", I},
    {"--wbmp-bpp", "Output", "WBMP BPP", I},
    {"--webp-bpp", "Output", "WEBP BPP", I},
    {"--xpm-bpp", "Output", "XPM BPP", I},
    {"--bmp-compression", "Output", "BMP Compression", K, "rle", "1"},
    {"--bmp-color-table", "Output", "BMP Color Table", K, "exact", "1"},
    {"--exr-compression", "Output", "EXR Compression", K, "b44", "4"},
    {"--jpg-quality", "Output", "JPG Quality", I},
    {"--jpg-chroma", "Output", "JPG Chroma", K, "high", "3"},
    {"--jpg-save-as", "Output", "JPG Save As", K, "progressive", "3"},
    {"--png-compression", "Output", "PNG Compression", K, "zlib9", "3"},
    {"--png-interlaced", "Output", "PNG Interlaced", F, "", "1"},
    {"--tga-compression", "Output", "TGA Compression", K, "rle", "1"},
    {"--tiff-compression", "Output", "TIFF Compression", K, "logluv", "8"},
    {"--tiff-color-mode", "Output", "TIFF Color Mode", K, "cmyk", "1"},
    {"--webp-quality", "Output", "WEBP Quality", I},

    {"--rotation-type", "Transform", "Image Rotation Type", K, "advanced", "1"},
    {"--rotation", "Transform", "Image Rotation", I, "", "", "Do Image Rotation"},
    {"--rotation-back-color", "Transform", "Image Rotation Back Color", T},
    {"--width", "Transform", "Image Width", I, "", "", "Do Image Resize"},
    {"--width-unit", "Transform", "Image Width Unit", K, "percent", "1"},
    {"--height", "Transform", "Image Height", I, "", "", "Do Image Resize"},
    {"--height-unit", "Transform", "Image Height Unit", K, "percent", "1"},
    {"--keep-aspect-ratio", "Transform", "Keep Aspect Ratio", F, "", "1"},
    {"--resize-type", "Transform", "Image Resize Type", K, "largeimages", "1"},
    {"--resize-algorithm", "Transform", "Image Resize Algorithm", K, "catmullrom", "4"},
    {"--flip-horizontal", "Transform", "Do Image Flip Horizontal", F, "", "1"},
    {"--flip-vertical", "Transform", "Do Image Flip Vertical", F, "", "1"},
    {"--brightness", "Adjustment", "Image Brightness", I, "", "", "Do Image Color Correction"},
    {"--contrast", "Adjustment", "Image Contrast", I, "", "", "Do Image Color Correction"},
    {"--gamma", "Adjustment", "Image Gamma", Kind::Decimal, "", "", "Do Image Color Correction"},
    {"--invert", "Adjustment", "Image Invert", F, "", "1", "Do Image Color Correction"},
    {"--greyscale", "Adjustment", "Do Image Greyscale", F, "", "1"},
    {"--threshold", "Adjustment", "Image Threshold", I, "", "", "Do Image Threshold"},
    {"--dither", "Adjustment", "Image Dither Algorithm", K, "cluster16", "6", "Do Image Dither"},

    {"--fr-solid-left", "Frame", "Solid Left", I, "", "", "Do Frame"},
    {"--fr-solid-right", "Frame", "Solid Right", I, "", "", "Do Frame"},
    {"--fr-solid-top", "Frame", "Solid Top", I, "", "", "Do Frame"},
    {"--fr-solid-bottom", "Frame", "Solid Bottom", I, "", "", "Do Frame"},
    {"--fr-solid-left-color", "Frame", "Solid Left Color", T},
    {"--fr-solid-right-color", "Frame", "Solid Right Color", T},
    {"--fr-solid-top-color", "Frame", "Solid Top Color", T},
    {"--fr-solid-bottom-color", "Frame", "Solid Bottom Color", T},
    {"--fr-solid-opacity", "Frame", "Solid Opacity", I},
    {"--wm-text", "Watermark", "Text", T, "", "", "Do Watermark", "1"},
    {"--wm-font", "Watermark", "Font", T},
    {"--wm-font-size", "Watermark", "Font Size", I},
    {"--wm-font-leading", "Watermark", "Font Leading", I},
    {"--wm-font-color", "Watermark", "Font Color", T},
    {"--wm-font-style", "Watermark", "Font Style", K, "bolditalic", "3"},
    {"--wm-font-effect", "Watermark", "Font Effect", K, "strikethrought", "2"},
    {"--wm-text-antialiasing", "Watermark", "Text Antialiasing", F, "", "1"},
    {"--wm-text-alignment", "Watermark", "Text Alignment", K, "right", "2"},
    {"--wm-text-padding", "Watermark", "Text Padding", I},
    {"--wm-text-opacity", "Watermark", "Text Opacity", I},
    {"--wm-back-color", "Watermark", "Back Color", T},
    {"--wm-back-opacity", "Watermark", "Back Opacity", I},
    {"--wm-text-boundary", "Watermark", "Text Boundary", K, "frame", "1"},
    {"--wm-text-position", "Watermark", "Text Position", K, "middleright", "5"},
    {"--wm-text-x-offset", "Watermark", "Text X Offset", I},
    {"--wm-text-y-offset", "Watermark", "Text Y Offset", I},
    {"--wm-text-rotation", "Watermark", "Text Rotation", I},
    {"--wm-text-size", "Watermark", "Text Size", K, "fixed", "0"},
    {"--wm-image", "Watermark", "Image", T, "", "", "Do Watermark", "2"},
    {"--wm-image-greyscale", "Watermark", "Image Greyscale", F, "", "1"},
    {"--wm-image-opacity", "Watermark", "Image Opacity", I},
    {"--wm-image-boundary", "Watermark", "Image Boundary", K, "frame", "1"},
    {"--wm-image-position", "Watermark", "Image Position", K, "topcenter", "1"},
    {"--wm-image-x-offset", "Watermark", "Image X Offset", I},
    {"--wm-image-y-offset", "Watermark", "Image Y Offset", I},
    {"--wm-image-rotation", "Watermark", "Image Rotation", I},
    {"--wm-image-size", "Watermark", "Image Size", K, "fixed", "0"},
    {"--filename-mask", "Advanced", "Filename Mask", T},
    {"--file-timestamp", "Advanced", "File Timestamp", K, "custom", "2"},
    {"--file-timestamp-custom", "Advanced", "Custom Timestamp", I},
    {"--no-subfolders", "Advanced", "Keep Subfolders", F, "", "0"},
    {"--strip-location", "Advanced", "Strip Location", F, "", "1"},
    {"--strip-metadata", "Advanced", "Strip Metadata", F, "", "1"},
    {"--skip-existing", "Advanced", "When PSD Exists", F, "", "1"},
};

// Builds the command-line parameters for one row. Only Text returns two, --x="a and b", so the
// parser has to join a quoted value across parameters and drop the quotes.
std::vector<std::string> parametersFor(const Case& c) {
  const std::string name = c.option;
  switch (c.kind) {
    case Kind::Integer: return {name + "=$1F"};
    case Kind::Decimal: return {name + "=2.5"};
    case Kind::Text: return {name + "=\"a", "b\""};
    case Kind::Flag: return {name + "=0"};
    case Kind::Keyword: return {name + "=" + c.value};
  }
  // Reached only for a value outside the enumerators, and then gives no parameters.
  return {};
}

// Gives the text testing::show must produce for the row's field; the default branch covers Flag
// and Keyword, which take it from the row.
std::string expectedFor(const Case& c) {
  switch (c.kind) {
    case Kind::Integer: return "31";
    // std::to_string prints six decimals, so the field must render as "2.500000".
    case Kind::Decimal: return std::to_string(2.5f);
    case Kind::Text: return "a b";
    default: return c.shown;
  }
}

TEST(SettingsOptions, EachLandsInItsOwnFieldWithItsOwnConversion) {
  // Built once and copied for each case, so every case starts from the same values and the
  // comparison below measures only what the one option changed.
  Settings defaults;
  ApplyDefaults(defaults, true);
  for (const Case& c : kCases) {
    // Tags every failure in this iteration with the option, since one test walks all rows.
    SCOPED_TRACE(c.option);
    Settings parsed = defaults;
    // ReadParameters takes a job alongside the settings; a fresh one keeps the cases apart.
    engine::Job job;
    const ParseResult result = ReadParameters(parametersFor(c), parsed, job);
    // An empty error string means the parameter was accepted.
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(testing::show(parsed, c.section, c.key), expectedFor(c));
    if (c.switchKey) {
      EXPECT_EQ(testing::show(parsed, c.section, c.switchKey), c.switchShown);
    }

    // Nothing else changed.
    for (const SettingField& row : SettingFields()) {
      const std::string key = row.key;
      // A field is exempt only when both section and key match, so a same-named key in another
      // section is still checked: for --wm-image-rotation, Watermark/Image Rotation is the target
      // while Transform/Image Rotation must stay at its default.
      const bool target = row.section == std::string(c.section) &&
                          (key == c.key || (c.switchKey && key == c.switchKey));
      if (target) continue;
      // Renders both copies through the same row, so any field the option touched by mistake
      // differs here and is named by section and key.
      EXPECT_EQ(testing::show(row, parsed), testing::show(row, defaults))
          << row.section << "/" << row.key;
    }
  }
}

// Fails when the field table has an option with no row above, and when a row names an option the
// table lacks.
TEST(SettingsOptions, AreExactlyTheDocumentedOnes) {
  std::set<std::string> documented;
  // Options are upper-cased before comparison, so the table's option names must be stored in upper
  // case for the sets to match.
  for (const Case& c : kCases) documented.insert(text::AsciiUpper(c.option));
  std::set<std::string> known;
  for (const SettingField& row : SettingFields()) {
    // Rows with a null option are fields that no command-line option sets, and are left out.
    if (row.option) known.insert(row.option);
  }
  EXPECT_EQ(known, documented);
}

}  // namespace
}  // namespace kelvaro::cli
