#pragma once
// The PSDs a run would write, worked out before it runs: each file's output
// name as the run gives it (the mask, the output folder and subfolder rule,
// the counter of converted files) and what stands under it now. A front end
// asks "N PSDs exist" from it before it starts a run, and a run that skips
// existing PSDs uses it to pass a file over before decoding it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/batch_run.h"
#include "platform/clock.h"

namespace kelvaro::engine {

// What stands under an output name.
enum class OutputState {
  Free,    // nothing
  Exists,  // a file, not the photo itself: a run replaces it, or skips the photo
  Taken,   // a folder, or the photo itself: the file fails
};
OutputState StateOfOutput(const std::string& outputFile, const std::string& inputFile);

// A file's output name, when it can be told before the file is converted.
struct NameBeforeRun {
  // False where the name depends on the random token, or on the picture's
  // size where its header cannot tell it.
  bool known = false;
  // Known, and the same whenever the run gives it: it depends neither on the
  // moment (date and time tokens) nor on how many files before it converted
  // ("%n%").
  bool fixed = false;
  std::string outputFile;
};

// job is the file's job (FileJob) with the counter its conversion would
// have; the header is read only where the name needs the picture's size.
NameBeforeRun OutputNameBeforeRun(const Settings& settings, const Job& job,
                                  int64_t now = platform::LocalNow());

struct PlannedOutput {
  enum class Outcome {
    Unknown,    // the name cannot be told before the run
    Free,       // the run would write a new file
    Exists,     // a file stands under the name
    Taken,      // a folder or the photo itself stands under it: the file fails
    MadeTwice,  // an earlier file of the list gets the same output: the file fails
  };
  Outcome outcome = Outcome::Unknown;
  std::string outputFile;  // empty when Unknown
  size_t earlier = 0;      // MadeTwice: the index of that earlier file
};

// Every file of the run in list order, as a run in which each file that can
// be named converts would name it (a run that skips existing PSDs, as
// run.skipExisting says, counts those as not converted). Two names are the
// same output when they lead to the same file, whatever their spelling.
std::vector<PlannedOutput> PlanOutputs(const BatchRun& run, int64_t now = platform::LocalNow());

// How many planned outputs would replace a file that exists.
size_t CountExisting(const std::vector<PlannedOutput>& plan);

}  // namespace kelvaro::engine
