#pragma once
// Before a run from the window: what it does with the PSD files that stand
// under the names it would write. The preference says replace them, skip
// their photos, or ask: then, when the run would replace any, the user is
// told how many (and the first of them) and replaces them, skips their
// photos or cancels the run.
#include <vector>

#include "desktop/dialogs.h"
#include "engine/batch_inputs.h"
#include "engine/run_records.h"
#include "settings/settings.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

// The question's buttons, in their order; Escape and the close box cancel,
// Enter skips (it replaces nothing).
enum class ExistingPsdAnswer : size_t { Replace, Skip, Cancel };

struct ExistingPsdDecision {
  bool run = true;            // false: cancelled, nothing runs
  bool skipExisting = false;  // the run skips the photos whose PSD exists
};

// For a run of files with job as Convert prepared it, under settings; asks
// through dialogs only when the preference says ask and the run would
// replace a file.
ExistingPsdDecision DecideExistingPsds(const Settings& settings, const engine::Job& job,
                                       const std::vector<engine::BatchFile>& files,
                                       text::StringTable& strings, Dialogs& dialogs);

}  // namespace kelvaro::desktop
