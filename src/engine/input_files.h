#pragma once
// Which files may be converted. Both front ends decide the same way.
#include <string>
#include <vector>

namespace kelvaro::engine {

// The lower-case extensions that count as input files: those of the formats
// in InputFormatList, in the order of the input extension registry (for this
// program jpg, jpeg, jpe, jif). Worked out once, on first use.
const std::vector<std::string>& AcceptedExtensions();

}  // namespace kelvaro::engine
