#include "text/placeholders.h"

#include "text/ascii.h"

namespace kelvaro::text {

namespace {

std::string replaceIgnoringCase(std::string_view text, std::string_view placeholder,
                                std::string_view with) {
  const std::string upperText = asciiUpper(text);
  const std::string upperPlaceholder = asciiUpper(placeholder);
  std::string out;
  size_t from = 0;
  for (size_t at = upperText.find(upperPlaceholder); at != std::string::npos;
       at = upperText.find(upperPlaceholder, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + placeholder.size();
  }
  out.append(text.substr(from));
  return out;
}

}  // namespace

std::string FillPlaceholders(std::string_view text, std::string_view s1, std::string_view s2,
                             std::string_view s3, std::string_view s4) {
  std::string out(text);
  const std::string_view args[] = {s1, s2, s3, s4};
  const char* names[] = {"%s1%", "%s2%", "%s3%", "%s4%"};
  for (int n = 0; n < 4; ++n) {
    if (!args[n].empty()) out = replaceIgnoringCase(out, names[n], args[n]);
  }
  return out;
}

}  // namespace kelvaro::text
