#pragma once
// The pictures compiled into the program, as PNG bytes. The build draws them
// (artwork/) and generates their definition.
#include <span>
#include <string_view>

namespace kelvaro::desktop {

struct EmbeddedPng {
  std::string_view name;  // "banner", "banner@2x", "button/<icon name>" or "menu/<icon name>"
  std::string_view png;
};

std::span<const EmbeddedPng> BuiltInPngs();

}  // namespace kelvaro::desktop
