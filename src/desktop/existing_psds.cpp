/*
 * Settles what a run does with outputs that already exist: Replace and Skip are answered by the
 * preference alone, while Ask plans the run's outputs and counts those that exist. Only when that
 * count is above zero is the user asked, with a singular or plural message naming the first
 * existing output.
 */
#include "desktop/existing_psds.h"

#include <algorithm>
#include <string>

#include "desktop/mnemonics.h"
#include "engine/batch_run.h"
#include "engine/output_plan.h"
#include "text/placeholders.h"

namespace kelvaro::desktop {

ExistingPsdDecision DecideExistingPsds(const Settings& settings, const engine::Job& job,
                                       const std::vector<engine::BatchFile>& files,
                                       text::StringTable& strings, Dialogs& dialogs) {
  ExistingPsdDecision decision;
  switch (settings.Advanced.whenPsdExists) {
    case ExistingPsd::Replace:
      return decision;
    case ExistingPsd::Skip:
      decision.skipExisting = true;
      return decision;
    case ExistingPsd::Ask:
      break;
  }
  // Any other stored value asks too: nothing is replaced unasked.
  engine::Job planned = job;
  // BatchRun is handed a local copy of the job, not the caller's const one.
  const engine::BatchRun run(settings, planned, files);
  const std::vector<engine::PlannedOutput> plan = engine::PlanOutputs(run);
  const size_t count = engine::CountExisting(plan);
  // No existing output means no question: the run goes ahead as with Replace.
  if (count == 0) return decision;
  const auto first = std::find_if(plan.begin(), plan.end(), [](const engine::PlannedOutput& out) {
    return out.outcome == engine::PlannedOutput::Outcome::Exists;
  });
  // One existing file fills only its path into the singular text; several fill the count first,
  // then the first path.
  const std::string text =
      count == 1 ? text::FillPlaceholders(strings.LocalizedString("Msg", "Ask existing PSD"),
                                          first->outputFile)
                 : text::FillPlaceholders(strings.LocalizedString("Msg", "Ask existing PSDs"),
                                          std::to_string(count), first->outputFile);
  const std::vector<std::string> buttons = WithMnemonics({
      strings.LocalizedString("Dialog", "Replace"),
      strings.LocalizedString("Dialog", "Skip"),
      strings.LocalizedString("Dialog", "Cancel"),
  });
  // The answer is an index into buttons, whose order matches ExistingPsdAnswer; Skip is passed as
  // the default index.
  const size_t answer =
      dialogs.askChoice(BoxIcon::Question, strings.LocalizedString("Msg", "PSD files exist"),
                        text, buttons, static_cast<size_t>(ExistingPsdAnswer::Skip));
  switch (static_cast<ExistingPsdAnswer>(answer)) {
    case ExistingPsdAnswer::Replace:
      break;
    case ExistingPsdAnswer::Skip:
      decision.skipExisting = true;
      break;
    case ExistingPsdAnswer::Cancel:
    // Cancel and any index outside the three buttons stop the run.
    default:
      decision.run = false;
      break;
  }
  return decision;
}

}  // namespace kelvaro::desktop
