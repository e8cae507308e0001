#pragma once
// Which files may be converted, and how one is put into InputFileList. Both
// front ends decide the same way.
#include <functional>
#include <string>
#include <vector>

#include "settings/settings.h"

namespace kelvaro::engine {

// The lower-case extensions that count as input files, in registry order
// (for this program jpg, jpeg, jpe, jif). Empty until buildInputExtensionList
// has run.
const std::vector<std::string>& AcceptedExtensions();

// Rebuilds AcceptedExtensions from InputFormatList and the input extension
// registry. Runs on the front end's thread right after ResetRunState.
void buildInputExtensionList();

// Called by addInputFile, outside a console run, so that the window front end
// can complete the addition on its controls.
using WindowCompletion = std::function<void(const std::string& path)>;

// Takes path when it names an existing regular file larger than zero bytes
// whose extension (after the last ".", any letter case) is accepted: empties
// inputFiles and adds path alone. A rejected path changes nothing and gives
// false. Unless job.consoleMode is set, completeInWindow (when given) runs
// after the addition.
bool addInputFile(const std::string& path, const Job& job, InputFileList& inputFiles,
                  const WindowCompletion& completeInWindow = nullptr);

}  // namespace kelvaro::engine
