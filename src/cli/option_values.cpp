/*
 * Splits one command-line parameter into an option name and a value, and reads decimal values
 * without the locale. The command line and the profile loader both use these functions, so an
 * option behaves the same in either place.
 */
#include "cli/option_values.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "text/ascii.h"

namespace kelvaro::cli {

namespace {

// A k past the end gives an empty view, so callers can look ahead without checking the count.
std::string_view parameterAt(Parameters params, size_t k) {
  return k < params.size() ? text::TrimSpaces(params[k]) : std::string_view{};
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// "--Width=100" gives "--WIDTH" and "-i" gives "-I". A single-dash parameter keeps any "=", so
// "-o=x" gives "-O=X". "photo.jpg" gives "".
std::string OptionNameAt(Parameters params, size_t k) {
  std::string_view p = parameterAt(params, k);
  if (!startsWith(p, "-")) return {};
  if (startsWith(p, "--")) p = p.substr(0, p.find('='));
  return text::AsciiUpper(p);
}

// "--output=d:\x" gives "d:\x". A parameter without "--=", such as "-o" or a file name, comes back
// whole.
std::string OptionValueAt(Parameters params, size_t k) {
  std::string_view p = parameterAt(params, k);
  if (startsWith(p, "--")) {
    const size_t equals = p.find('=');
    if (equals != std::string_view::npos) p = p.substr(equals + 1);
  }
  return std::string(p);
}

// Text after the number is ignored: "1.5px" gives 1.5, "-.5" gives -0.5, and "abc" gives 0.
float ReadDecimal(std::string_view text) {
  const std::string_view word = text::TrimBlanks(text);
  using Limits = std::numeric_limits<float>;
  if (text::EqualsIgnoreAsciiCase(word, "+Infinity")) return Limits::infinity();
  if (text::EqualsIgnoreAsciiCase(word, "-Infinity")) return -Limits::infinity();
  if (text::EqualsIgnoreAsciiCase(word, "NaN")) return Limits::quiet_NaN();

  // The number is taken as far as it goes: sign, digits, "." and digits.
  // from_chars then reads exactly that, whatever the user's locale says
  // about decimal marks.
  size_t end = 0;
  // The sign sits outside number and is applied after conversion, so "-0" gives -0.0f.
  const bool negative = !word.empty() && word[0] == '-';
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) end = 1;
  const size_t digitsStart = end;
  while (end < word.size() && word[end] >= '0' && word[end] <= '9') ++end;
  size_t integerDigits = end - digitsStart;
  if (end < word.size() && word[end] == '.') {
    ++end;
    while (end < word.size() && word[end] >= '0' && word[end] <= '9') ++end;
  }
  const std::string_view number = word.substr(digitsStart, end - digitsStart);
  // An input of "", "+", "-" or "." reaches here with nothing to read.
  if (number.empty() || number == ".") return 0.0f;

  double value = 0.0;
  const auto [rest, error] =
      std::from_chars(number.data(), number.data() + number.size(), value,
                      std::chars_format::fixed);
  (void)rest;
  if (error == std::errc::result_out_of_range) {
    // Too large for a double, or so small that it underflows.
    const bool large = integerDigits > 0 && number.find_first_not_of("0.") < integerDigits;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc{}) {
    value = 0.0;
  }
  // Widening a too-large double to infinity first means the float cast only ever sees a value
  // within float's range or an infinity.
  if (value > std::numeric_limits<float>::max()) {
    value = std::numeric_limits<double>::infinity();
  }
  const auto result = static_cast<float>(value);
  return negative ? -result : result;
}

// Only outer quotes go: "\"a\"b\"" gives a"b. An all-quote text gives empty.
std::string_view StripQuotes(std::string_view text) {
  const size_t first = text.find_first_not_of('"');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of('"');
  return text.substr(first, last - first + 1);
}

}  // namespace kelvaro::cli
