#pragma once
// PNG bytes to a Picture, refusing pictures beyond a side limit before any
// pixel memory is taken.
#include <optional>
#include <string_view>

#include "desktop/picture.h"

namespace kelvaro::desktop {

// Empty when the bytes are not a whole PNG or a side exceeds maxSide.
std::optional<Picture> DecodePng(std::string_view bytes, int maxSide);

}  // namespace kelvaro::desktop
