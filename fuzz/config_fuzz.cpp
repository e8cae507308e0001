// The window front end's configuration file as the window reads it: any
// bytes as config.ini, read into the settings, the stored window place and
// width fitted to two screens, and the settings written and read back.
#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/window_placement.h"
#include "engine/formats.h"
#include "settings/config.h"
#include "text/ini.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvaro;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Settings settings;
  ReadConfig(settings, text::IniDocument::Parse(bytes));

  // Whatever the file holds, the window opens wholly on a screen that is
  // there when it fits, at a width between the minimum and that screen's.
  static constexpr desktop::ScreenArea kScreens[] = {{0, 0, 1280, 1024}, {1280, -200, 1920, 1080}};
  static constexpr desktop::FrameMargins kFrame{4, 32, 4, 4};
  const desktop::OpeningPlace place =
      desktop::PlaceOnScreens(settings.Window, 510, 260, kScreens, kFrame);
  bool onAScreen = false;
  for (const desktop::ScreenArea& s : kScreens) {
    const int64_t right = int64_t{place.x} + place.width + kFrame.left + kFrame.right;
    const int64_t bottom = int64_t{place.y} + 260 + kFrame.top + kFrame.bottom;
    if (place.x >= s.x && place.y >= s.y && right <= int64_t{s.x} + s.width &&
        bottom <= int64_t{s.y} + s.height + (260 + kFrame.top + kFrame.bottom) / 2) {
      onAScreen = true;
    }
  }
  if (!onAScreen || place.width < 510 || place.width > 1920) __builtin_trap();

  // What is saved reads back as saved: a second round changes nothing.
  const auto& in = engine::InputFormatList();
  const auto& out = engine::OutputFormatList();
  const std::string saved = FormatConfig(settings, in, out);
  if (saved.size() > text::IniDocument::kMaxFileBytes) __builtin_trap();
  Settings again;
  ReadConfig(again, text::IniDocument::Parse(saved));
  if (FormatConfig(again, in, out) != saved) __builtin_trap();
  return 0;
}
