#pragma once
// The one reader of whole numbers in text: configuration files, profiles and
// command-line options.
#include <cstdint>
#include <string_view>

namespace kelvaro::text {

// The configuration file holds the decimal numbers the program wrote itself,
// while option values (on the command line and in profiles) may also be
// written "$" and hexadecimal digits or "%" and binary digits. The two are one
// rule but for that, so the reader takes which of them applies.
enum class IntegerForm {
  Decimal,           // configuration file
  DecimalHexBinary,  // option values
};

// Leading spaces and tabs, an optional sign, then the digits the form allows,
// up to the first other character; no digits give 0. Values beyond 32 bits
// saturate, so an absurd number never wraps round into a plausible one.
int32_t ReadInteger(std::string_view text, IntegerForm form);

}  // namespace kelvaro::text
