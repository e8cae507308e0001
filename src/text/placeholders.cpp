/*
 * Fills %s1% to %s4% one after another, each pass running over the result of the one before.
 */
#include "text/placeholders.h"

#include "text/ascii.h"

namespace kelvaro::text {

std::string FillPlaceholders(std::string_view text, std::string_view s1, std::string_view s2,
                             std::string_view s3, std::string_view s4) {
  std::string out(text);
  const std::string_view args[] = {s1, s2, s3, s4};
  const char* names[] = {"%s1%", "%s2%", "%s3%", "%s4%"};
  for (int n = 0; n < 4; ++n) {
    // Text that an earlier argument brings in can therefore be filled by a later pass.
    if (!args[n].empty()) out = ReplaceIgnoringAsciiCase(out, names[n], args[n]);
  }
  return out;
}

}  // namespace kelvaro::text
