/*
 * Builds the "-h" screen from a fixed table of lines, filling each line's placeholders through
 * text::FillPlaceholders with the program stem and an input format drawn at random. The result has
 * one string per table line, in table order.
 */
#include "cli/help_text.h"

#include "platform/random.h"
#include "text/placeholders.h"

namespace kelvaro::cli {

namespace {

// "%s1%" marks the program stem and "%s2%" an input format. The exit-status lines must stay in
// step with kStatusConverted through kStatusLocked (0 to 3) in console_run.h.
constexpr std::string_view kHelp[] = {
    " ",
    "Usage: %s1% -i <filename> [options]",
    " ",
    "  %s1% -i example.%s2%",
    "  %s1% -i c:\\tmp\\example.%s2%",
    "  %s1% -i c:\\tmp\\example.%s2% -o d:\\converted",
    "  %s1% -i c:\\tmp\\example.%s2% -o d:\\converted --jpg-quality=95",
    "  %s1% -i c:\\photos d:\\more.%s2% -o d:\\converted --recursive",
    " ",
    "Options:",
    " ",
    "  -h, -?, --help            Display this help and exit",
    "  -i FILE, --input=FILE     Set input file or folder; more may follow",
    "  -o PATH, --output=PATH    Set output folder",
    "  -c STR, --conversion=STR  Set output extension, STR = (jpg | bmp | ...)",
    "  --recursive               Also convert the subfolders of input folders",
    "  --jobs=NUM                Convert NUM files at once, NUM = 1..64",
    " ",
    "Advanced options:",
    " ",
    "  --width=NUM               Set output image width",
    "  --height=NUM              Set output image height",
    "  --filename-mask=STR       Define output filename format",
    "  --flip-horizontal         Flip output image horizontally",
    "  --flip-vertical           Flip output image vertically",
    "  --brightness=NUM          Set output image brightness, NUM = -100..100",
    "  --contrast=NUM            Set output image contrast, NUM = -100..100",
    "  --gamma=NUM               Set output image gamma, NUM = 0.01..9.99",
    "  --invert                  Invert output image",
    "  --greyscale               Greyscale output image",
    "  --strip-location          Leave the photo's GPS position out of the PSD",
    "  --strip-metadata          Leave the photo's Exif, XMP and IPTC out of the PSD",
    "  --skip-existing           Keep a PSD that exists and skip its photo",
    "  --profile=FILE            Set configuration file with required settings",
    "    ...                     Refer documentation for all available options",
    " ",
    "Other options:",
    " ",
    "  -q, --quiet               Don't print status messages to stdout",
    "  -d, --debug               Print debug information to stdout",
    "  -p, --pause               Pause at exit",
    "  -v, --version             Display version information and exit",
    " ",
    "Exit status: 0 all files converted, 1 a file failed (named on stderr),",
    "2 refused before converting, 3 another instance is running.",
};

}  // namespace

std::vector<std::string> HelpLines(std::string_view programStem,
                                   std::span<const std::string> inputFormats) {
  std::vector<std::string> lines;
  // Each table line gives exactly one output line, so the final size is known up front.
  lines.reserve(std::size(kHelp));
  // A format is drawn again for every line, even for lines without "%s2%", so two example lines
  // can show different formats.
  for (std::string_view line : kHelp) {
    std::string_view format;
    // With no formats given, format stays an empty view and "%s2%" is filled with it.
    if (!inputFormats.empty()) {
      // The highest valid index, passed as the upper bound: with three formats it is 2.
      const auto last = static_cast<int32_t>(inputFormats.size() - 1);
      format = inputFormats[static_cast<size_t>(platform::RandomInt(0, last))];
    }
    lines.push_back(text::FillPlaceholders(line, programStem, format));
  }
  return lines;
}

}  // namespace kelvaro::cli
