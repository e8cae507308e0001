#pragma once
// The modification time a converted file is given.
#include "engine/run_records.h"
#include "settings/settings.h"

namespace kelvaro::engine {

// Gives the converted file its modification time by Advanced.fileTimestamp:
// Original the input file's, Custom Advanced.customTimestamp (a local time);
// Current, and a code outside the list, leave it as written. Failures are ignored.
void ApplyFileTimestamp(const Settings& settings, const Job& job);

}  // namespace kelvaro::engine
