#include "settings/font_flags.h"

namespace kelvaro {

FontStyle FontStyleFlags(int code) {
  switch (code) {
    case 1: return {true, false};
    case 2: return {false, true};
    case 3: return {true, true};
    default: return {};
  }
}

FontEffect FontEffectFlags(int code) {
  switch (code) {
    case 1: return {true, false};
    case 2: return {false, true};
    default: return {};
  }
}

}  // namespace kelvaro
