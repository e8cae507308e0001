/*
 * Parses a 32-bit signed integer by adding up digits in a 64-bit magnitude capped at 2^31, then
 * applying the sign.
 */
#include "text/integer.h"

#include <algorithm>
#include <limits>

namespace kelvaro::text {

namespace {

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  // Above every base, so any other character ends the digits.
  return 99;
}

}  // namespace

int32_t ReadInteger(std::string_view text, IntegerForm form) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  int base = 10;
  if (form == IntegerForm::DecimalHexBinary && i < text.size() &&
      (text[i] == '$' || text[i] == '%')) {
    base = text[i++] == '$' ? 16 : 2;
  }

  // One past the largest magnitude keeps INT32_MIN reachable; anything above
  // it saturates.
  constexpr int64_t kCap = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = digitValue(text[i]);
    // Letters count only in base 16: in base 10 'A' gives 10 and stops the run, and "$1G" reads 1.
    if (digit >= base) break;
    magnitude = std::min(magnitude * base + digit, kCap);
  }
  if (negative) return static_cast<int32_t>(-magnitude);
  // "99999999999" caps at 2^31 and comes out as INT32_MAX; with a minus sign it is INT32_MIN.
  return static_cast<int32_t>(std::min(magnitude, kCap - 1));
}

}  // namespace kelvaro::text
