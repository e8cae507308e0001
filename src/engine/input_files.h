#pragma once
// Which files may be converted, and how one is put into InputFileList. Both
// front ends decide the same way.
#include <string>
#include <vector>

#include "engine/run_records.h"

namespace kelvaro::engine {

// The lower-case extensions that count as input files: those of the formats
// in InputFormatList, in the order of the input extension registry (for this
// program jpg, jpeg, jpe, jif). Worked out once, on first use.
const std::vector<std::string>& AcceptedExtensions();

// Takes path when it names an existing regular file larger than zero bytes
// whose extension (after the last ".", any letter case) is accepted: empties
// inputFiles and adds path alone. A rejected path changes nothing and gives
// false.
bool addInputFile(const std::string& path, const Job& job, InputFileList& inputFiles);

}  // namespace kelvaro::engine
