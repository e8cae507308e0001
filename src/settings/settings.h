#pragma once
// The one record of user settings, grouped as the configuration file is
// grouped.
//
// Every member's initialiser is its default, so a value-initialised Settings
// is the defaults record minus the few fields that depend on the clock, the
// screen or the front end; ApplyDefaults fills those.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace kelvaro {

// Seconds since 1970-01-01 00:00:00 counted in local wall-clock time.
using LocalDate = int32_t;

// The codes of the enumerated settings, numbered as the configuration file
// stores them; settings/keywords.cpp spells them for the command line. A
// field holds whatever 8-bit code it was given, so a configuration file can
// leave a code outside its list there: it is written back as it was read,
// and every step that reads it treats it as its comment says.
enum class RotationType : int8_t { Simple, Advanced };
enum class SizeUnit : int8_t { Pixels, Percent };
enum class ResizeType : int8_t { AllImages, LargeImages };
enum class ResizeAlgorithm : int8_t { Box, Bilinear, BSpline, Bicubic, CatmullRom, Lanczos };
enum class DitherAlgorithm : int8_t {
  FloydSteinberg,
  Bayer4,
  Bayer8,
  Bayer16,
  Cluster6,
  Cluster8,
  Cluster16,
};
enum class FrameType : int8_t { None, Solid };
enum class WatermarkType : int8_t { None, Text, Image };
enum class FontStyle : int8_t { Regular, Bold, Italic, BoldItalic };
enum class FontEffect : int8_t { None, Underline, Strikethrough };
enum class TextAlignment : int8_t { Left, Center, Right };
// What a watermark is placed in: the whole picture, or the part inside the
// frame.
enum class Boundary : int8_t { Image, Frame };
enum class Position : int8_t {
  TopLeft,
  TopCenter,
  TopRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  BottomLeft,
  BottomCenter,
  BottomRight,
};
enum class SizeMode : int8_t { Fixed };
enum class FileTimestamp : int8_t { Current, Original, Custom };
enum class FolderHistory : int8_t { CleanOnExit, KeepRecent };
// What a run does with a photo whose PSD exists already: replace it, leave
// it and skip the photo, or (the window) ask before the run starts.
enum class ExistingPsd : int8_t { Replace, Skip, Ask };

// The code of an enumerated setting as the file and the keyword tables
// number it.
template <typename Code>
constexpr int CodeOf(Code code) {
  return static_cast<int>(static_cast<std::underlying_type_t<Code>>(code));
}

struct GeneralSettings {
  int32_t cfg = 0;
  std::string language = "en";
  int32_t updateRange = 2;
  LocalDate updateDate = 0;
  int8_t saveWindowPosition = 1;

  bool operator==(const GeneralSettings&) const = default;
};

struct WindowSettings {
  int8_t isMaximized = 0;
  int32_t x = 100;
  int32_t y = 100;
  int32_t width = 510;
  int32_t height = 260;
  // Read from the file and otherwise unused.
  int8_t hidePasswords = 0;
  int8_t showSinglePassword = 1;
  int8_t showPasswordList = 1;
  int8_t showCharacterSet = 1;
  int8_t showAdvancedOptions = 1;

  bool operator==(const WindowSettings&) const = default;
};

struct InterfaceSettings {
  std::string uiTheme = "handdrawn";
  int32_t uiSize = 2;

  bool operator==(const InterfaceSettings&) const = default;
};

struct InputSettings {
  std::string format = "jpg";
  int32_t ddsLoadAs = 0;
  int32_t gifFrameLoading = 0;
  int32_t icoFrameLoading = 0;
  int32_t tiffFrameLoading = 0;
  int32_t psdColorMode = 0;
  int32_t rawLoadAs = 0;
  int32_t rawHeaderSize = 0;
  int32_t rawImageWidth = 0;
  int32_t rawImageHeight = 0;
  int32_t rawToneMapping = 2;

  bool operator==(const InputSettings&) const = default;
};

struct OutputSettings {
  std::string format = "psd";
  int32_t bmpBpp = 0;
  int32_t bmpCompression = 0;
  int32_t bmpColorTable = 0;
  int32_t ddsBpp = 0;
  int32_t exrBpp = 0;
  int32_t exrCompression = 0;
  int32_t gifBpp = 0;
  int32_t hdrBpp = 0;
  int32_t icoBpp = 0;
  int32_t j2kBpp = 0;
  int32_t jngBpp = 0;
  int32_t jp2Bpp = 0;
  int32_t jpgBpp = 0;
  int32_t jpgQuality = 95;
  int32_t jpgChroma = 0;
  int32_t jpgSaveAs = 0;
  int32_t jxrBpp = 0;
  int32_t pbmBpp = 0;
  int32_t pcxBpp = 0;
  int32_t pfmBpp = 0;
  int32_t pgmBpp = 0;
  int32_t pngBpp = 0;
  int32_t pngCompression = 0;
  int8_t pngInterlaced = 0;
  int32_t ppmBpp = 0;
  int32_t psdBpp = 0;
  int32_t tgaBpp = 0;
  int32_t tgaCompression = 0;
  int32_t tiffBpp = 0;
  int32_t tiffCompression = 0;
  int32_t tiffColorMode = 0;
  int32_t wbmpBpp = 0;
  int32_t webpBpp = 0;
  int32_t webpQuality = 100;
  int32_t xpmBpp = 0;

  bool operator==(const OutputSettings&) const = default;
};

// The groups below hold one part for each image step, so a step takes only
// the settings it reads (engine/transforms.h, engine/adjust.h).
struct RotationSettings {
  int8_t doImageRotation = 0;
  RotationType imageRotationType = RotationType::Simple;
  int32_t imageRotation = 0;
  std::string imageRotationBackColor = "000000";

  bool operator==(const RotationSettings&) const = default;
};

struct ResizeSettings {
  int8_t doImageResize = 0;
  int32_t imageWidth = 0;
  SizeUnit imageWidthUnit = SizeUnit::Pixels;
  int32_t imageHeight = 0;
  SizeUnit imageHeightUnit = SizeUnit::Pixels;
  int8_t keepAspectRatio = 1;
  ResizeType imageResizeType = ResizeType::AllImages;
  ResizeAlgorithm imageResizeAlgorithm = ResizeAlgorithm::Bicubic;

  bool operator==(const ResizeSettings&) const = default;
};

struct FlipSettings {
  int8_t doImageFlipHorizontal = 0;
  int8_t doImageFlipVertical = 0;

  bool operator==(const FlipSettings&) const = default;
};

struct TransformSettings {
  RotationSettings rotation;
  ResizeSettings resize;
  FlipSettings flip;

  bool operator==(const TransformSettings&) const = default;
};

struct ColorCorrectionSettings {
  int8_t doImageColorCorrection = 0;
  int32_t imageBrightness = 0;
  int32_t imageContrast = 0;
  float imageGamma = 1.0f;
  int8_t imageInvert = 0;

  bool operator==(const ColorCorrectionSettings&) const = default;
};

struct GreyscaleSettings {
  int8_t doImageGreyscale = 0;

  bool operator==(const GreyscaleSettings&) const = default;
};

struct ThresholdSettings {
  int8_t doImageThreshold = 0;
  int32_t imageThreshold = 0;

  bool operator==(const ThresholdSettings&) const = default;
};

struct DitherSettings {
  int8_t doImageDither = 0;
  DitherAlgorithm imageDitherAlgorithm = DitherAlgorithm::FloydSteinberg;

  bool operator==(const DitherSettings&) const = default;
};

struct AdjustmentSettings {
  ColorCorrectionSettings correction;
  GreyscaleSettings greyscale;
  ThresholdSettings threshold;
  DitherSettings dither;

  bool operator==(const AdjustmentSettings&) const = default;
};

struct FrameSettings {
  FrameType doFrame = FrameType::None;
  int32_t solidLeft = 0;
  int32_t solidRight = 0;
  int32_t solidTop = 0;
  int32_t solidBottom = 0;
  std::string solidLeftColor = "000000";
  std::string solidRightColor = "000000";
  std::string solidTopColor = "000000";
  std::string solidBottomColor = "000000";
  int32_t solidOpacity = 255;

  bool operator==(const FrameSettings&) const = default;
};

inline constexpr const char* kDefaultColorList =
    "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF";

// The default watermark text; the console banner prints it with "(c)".
inline constexpr const char* kDefaultWatermarkText = "\xC2\xA9 Vistrane JPG to PSD";

struct WatermarkSettings {
  WatermarkType doWatermark = WatermarkType::None;
  std::string text = kDefaultWatermarkText;
  std::string fonts = "Arial,Tahoma,Verdana";
  std::string font = "Arial";
  int32_t fontSize = 14;
  int32_t fontLeading = 0;
  std::string fontColors = kDefaultColorList;
  std::string fontColor = "FFFFFF";
  FontStyle fontStyle = FontStyle::Regular;
  FontEffect fontEffect = FontEffect::None;
  int8_t textAntialiasing = 0;
  TextAlignment textAlignment = TextAlignment::Left;
  int32_t textPadding = 0;
  int32_t textOpacity = 255;
  std::string backColors = kDefaultColorList;
  std::string backColor = "000000";
  int32_t backOpacity = 1;
  Boundary textBoundary = Boundary::Image;
  Position textPosition = Position::BottomRight;
  int32_t textXOffset = 10;
  int32_t textYOffset = 10;
  int32_t textRotation = 0;
  SizeMode textSize = SizeMode::Fixed;
  int32_t textScale = 10;
  std::string image;
  int8_t imageGreyscale = 0;
  int32_t imageOpacity = 255;
  Boundary imageBoundary = Boundary::Image;
  Position imagePosition = Position::BottomRight;
  int32_t imageXOffset = 10;
  int32_t imageYOffset = 10;
  int32_t imageRotation = 0;
  SizeMode imageSize = SizeMode::Fixed;
  int32_t imageScale = 10;

  bool operator==(const WatermarkSettings&) const = default;
};

struct AdvancedSettings {
  std::string filenameMask = "%filename%.%ext%";
  FileTimestamp fileTimestamp = FileTimestamp::Current;
  LocalDate customTimestamp = 0;
  FolderHistory outFoldersHistory = FolderHistory::KeepRecent;
  int8_t outFoldersNumber = 5;
  int8_t keepSubfolders = 1;
  // The PSD carries the photo's Exif, XMP and IPTC (engine/photo_blocks.h):
  // without its GPS position, or not at all.
  int8_t stripLocation = 0;
  int8_t stripMetadata = 0;
  // A folder added to the window's list gives the photos of its subfolders too.
  int8_t includeSubfolders = 1;
  // The console's default is Replace (ApplyDefaults).
  ExistingPsd whenPsdExists = ExistingPsd::Ask;

  bool operator==(const AdvancedSettings&) const = default;
};

struct FileSettings {
  std::string recentOutFolders;  // TAB-separated, most recent first
  // Read and written back unchanged; nothing else uses them.
  std::string recentFiles;
  std::string txtFields = "username,password,firstname,lastname,title,sex,notes";
  std::string csvDelimiter = ",";

  bool operator==(const FileSettings&) const = default;
};

struct PrivacySettings {
  // Read and written back unchanged, so it keeps all 32 bits that were read.
  int32_t cleanRecentFiles = 0;

  bool operator==(const PrivacySettings&) const = default;
};

struct Settings {
  GeneralSettings General;
  WindowSettings Window;
  InterfaceSettings Interface;
  InputSettings Input;
  OutputSettings Output;
  TransformSettings Transform;
  AdjustmentSettings Adjustment;
  FrameSettings Frame;
  WatermarkSettings Watermark;
  AdvancedSettings Advanced;
  FileSettings File;
  PrivacySettings Privacy;

  bool operator==(const Settings&) const = default;
};

struct DesktopSize {
  int width = 0;
  int height = 0;
};

// Fills every field with its default. The console variant differs only in
// Transform.resize.keepAspectRatio. Without a desktop (the console) the window
// position stays at 100, 100.
void ApplyDefaults(Settings& settings, bool consoleVariant,
                   std::optional<DesktopSize> desktop = std::nullopt);

// "RRGGBB" to R + G*256 + B*65536; any other length is black.
uint32_t ParseColor(std::string_view text);
// The same with alpha in the top byte.
uint32_t ParseColor(std::string_view text, uint8_t alpha);
// The other way: six upper-case hexadecimal digits RRGGBB; alpha is ignored.
std::string FormatColor(uint32_t color);

}  // namespace kelvaro
