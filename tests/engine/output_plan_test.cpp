// The outputs a run would write, told before it runs, and checked against
// what the run then does.
#include "engine/output_plan.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/jpeg_fixtures.h"
#include "engine/psd_writer.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

namespace fs = std::filesystem;
using Outcome = PlannedOutput::Outcome;

// Each test starts from defaults with PSD output and a fresh folder holding four small JPEGs in x/
// and y/, a link reaching x/ by a second path, and an empty out/.
class OutputPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPsdWriter();
    ApplyDefaults(settings, true);
    job.outputFormat = "psd";
    job.autoBpp = 1;
    const std::string jpeg = support::makeJpegBytes(64, 48);
    for (const char* name : {"x/a.jpg", "x/b.jpg", "y/a.jpg", "x/c.jpg"}) dir.write(name, jpeg);
    // link/a.jpg and x/a.jpg are then one file reached two ways, which the link case needs to show
    // two outputs landing in one folder.
    fs::create_directory_symlink(dir.file("x"), dir.file("link"));
    fs::create_directories(dir.file("out"));
  }

  support::TempDir dir{"plan"};
  Settings settings;
  Job job;
};

TEST_F(OutputPlanTest, EachOutputAsTheRunNamesItAndWhatStandsThere) {
  struct Case {
    const char* name;
    std::string mask;
    bool beside;                      // each output beside its photo, not in out/
    std::vector<std::string> inputs;  // below the temporary folder
    std::vector<std::string> before;  // files there before the run ("/": a folder)
    bool skip;
    std::vector<Outcome> outcomes;
    std::vector<std::string> names;   // below the temporary folder
  };
  // In the counter cases %n% counts converted files: with skip off, b overwrites 00002 and c gets
  // 00003, but with skip on, the existing b00002 is skipped, so c reuses 00002.
  const Case cases[] = {
      {"free names", "%filename%.%ext%", false, {"x/a.jpg", "x/b.jpg"}, {}, false,
       {Outcome::Free, Outcome::Free}, {"out/a.psd", "out/b.psd"}},
      {"a PSD there, a folder there", "%filename%.%ext%", false, {"x/a.jpg", "x/b.jpg"},
       {"out/a.psd", "out/b.psd/"}, false, {Outcome::Exists, Outcome::Taken},
       {"out/a.psd", "out/b.psd"}},
      {"one name from two folders", "%filename%.%ext%", false, {"x/a.jpg", "y/a.jpg"}, {},
       false, {Outcome::Free, Outcome::MadeTwice}, {"out/a.psd", "out/a.psd"}},
      {"the same folder through a link, beside the photos", "%filename%.psd", true,
       {"x/a.jpg", "link/a.jpg", "x/b.jpg"}, {}, false,
       {Outcome::Free, Outcome::MadeTwice, Outcome::Free},
       {"x/a.psd", "link/a.psd", "x/b.psd"}},
      {"the photo itself under its name", "%filename%.jpg", true, {"x/a.jpg"}, {}, false,
       {Outcome::Taken}, {"x/a.jpg"}},
      {"the counter of converted files", "%n%.%ext%", false, {"x/a.jpg", "x/b.jpg", "x/c.jpg"},
       {"out/00002.psd"}, false, {Outcome::Free, Outcome::Exists, Outcome::Free},
       {"out/00001.psd", "out/00002.psd", "out/00003.psd"}},
      {"a skipped file counts no number", "%filename%%n%.%ext%", false,
       {"x/a.jpg", "x/b.jpg", "x/c.jpg"}, {"out/b00002.psd"}, true,
       {Outcome::Free, Outcome::Exists, Outcome::Free},
       {"out/a00001.psd", "out/b00002.psd", "out/c00002.psd"}},
      {"the size after the steps", "%filename%_%width%x%height%_%bpp%.%ext%", false,
       {"x/a.jpg"}, {"out/a_64x48_32.psd"}, true, {Outcome::Exists}, {"out/a_64x48_32.psd"}},
      {"a random number cannot be told", "%rnd%.%ext%", false, {"x/a.jpg"}, {}, false,
       {Outcome::Unknown}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // out/ is rebuilt and the psd files beside the photos are removed, because the previous case's
    // run leaves its outputs there and they would turn Free outcomes into Exists.
    fs::remove_all(dir.file("out"));
    fs::create_directories(dir.file("out"));
    for (const char* name : {"x/a.psd", "x/b.psd"}) fs::remove(dir.file(name));
    for (const std::string& name : c.before) {
      if (name.ends_with('/')) fs::create_directories(dir.file(name));
      else dir.write(name, "an older PSD");
    }
    settings.Advanced.filenameMask = c.mask;
    // Reset for every case, since the %n% cases expect numbering to start at 00001.
    job.counter = 1;
    job.outputFolder = dir.file("out/");
    std::vector<BatchFile> files;
    for (const std::string& input : c.inputs) files.push_back({dir.file(input), "", ""});
    BatchRun run(settings, job, files);
    run.skipExisting = c.skip;
    for (const std::string& input : c.inputs) {
      // In beside mode each input gets its own folder, the part of its path up to the first slash,
      // so x/a.jpg writes to x/ and link/a.jpg to link/; otherwise the list stays empty and the
      // names land in job.outputFolder.
      if (c.beside) run.outputFolders.push_back(dir.file(input.substr(0, input.find('/') + 1)));
    }
    // The plan is made before RunBatch and must give one entry per input, in input order.
    const std::vector<PlannedOutput> plan = PlanOutputs(run);
    ASSERT_EQ(plan.size(), c.inputs.size());
    size_t existing = 0;
    for (size_t k = 0; k < plan.size(); ++k) {
      EXPECT_EQ(plan[k].outcome, c.outcomes[k]) << k;
      EXPECT_EQ(plan[k].outputFile, c.names[k].empty() ? "" : dir.file(c.names[k])) << k;
      if (plan[k].outcome == Outcome::MadeTwice) {
        // Every duplicate here repeats the name of the first input, so earlier points at index 0.
        EXPECT_EQ(plan[k].earlier, 0u) << k;
      }
      existing += c.outcomes[k] == Outcome::Exists ? 1 : 0;
    }
    // CountExisting must agree with the number of Exists outcomes counted by hand.
    EXPECT_EQ(CountExisting(plan), existing);

    // The run then names and fails the files just so.
    std::vector<BatchFileResult> results(files.size());
    // Two workers may finish out of order, so onDone stores each result by its index and the
    // comparison below stays positional.
    run.jobs = 2;
    run.onDone = [&](size_t index, const BatchFileResult& r) { results[index] = r; };
    RunBatch(run);
    for (size_t k = 0; k < plan.size(); ++k) {
      switch (plan[k].outcome) {
        case Outcome::Free:
          EXPECT_TRUE(results[k].converted) << k;
          break;
        case Outcome::Exists:
          EXPECT_EQ(results[k].converted, !c.skip) << k;
          EXPECT_EQ(results[k].skipped, c.skip) << k;
          break;
        case Outcome::Taken:
          EXPECT_EQ(results[k].failure, FileFailure::OutputTaken) << k;
          break;
        case Outcome::MadeTwice:
          EXPECT_EQ(results[k].failure, FileFailure::NameMadeTwice) << k;
          break;
        // A random name cannot be told in advance, so neither the result nor its name is checked.
        case Outcome::Unknown:
          continue;
      }
      EXPECT_EQ(results[k].outputFile, plan[k].outputFile) << k;
    }
  }
}

// Whether a name can be known before the run, and whether it stays the same
// whenever the run gives it.
TEST_F(OutputPlanTest, ANameIsKnownFromThePathAndHeaderAndFixedWithoutCounterOrClock) {
  struct Case {
    std::string mask;
    int rotation;  // a simple rotation by this many degrees
    bool known;
    bool fixed;
  };
  // A right-angle rotation still lets the width come from the header and a 30-degree one does not,
  // but only a mask using the width is affected; counter and clock tokens give a name that is
  // known but not fixed, and %rnd% leaves it unknown.
  const Case cases[] = {
      {"%filename%.%ext%", 0, true, true},
      {"%filename[u]%_%width%.%ext%", 90, true, true},
      {"%filename%_%width%.%ext%", 30, false, false},
      {"%filename%.%ext%", 30, true, true},
      {"%n%_%filename%.%ext%", 0, true, false},
      {"%yyyy%%mm%%dd%_%filename%.%ext%", 0, true, false},
      {"%ss%.%ext%", 0, true, false},
      {"%filename%_%rnd%.%ext%", 0, false, false},
  };
  // A photo whose name brings a token in, as the mask expands it.
  const std::string named = dir.write("x/a%rnd%.jpg", support::makeJpegBytes(8, 8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    settings.Advanced.filenameMask = c.mask;
    settings.Transform.rotation.doImageRotation = c.rotation != 0 ? 1 : 0;
    settings.Transform.rotation.imageRotation = c.rotation;
    Job file = job;
    file.inputFile = dir.file("x/a.jpg");
    file.outputFolder = dir.file("out/");
    const NameBeforeRun name = OutputNameBeforeRun(settings, file);
    EXPECT_EQ(name.known, c.known);
    EXPECT_EQ(name.fixed, c.fixed);
    EXPECT_EQ(name.outputFile.empty(), !c.known);
  }
  // A file name holding %rnd% makes even a plain mask unknown, since the expansion then finds the
  // token that the name brought in.
  settings.Advanced.filenameMask = "%filename%.%ext%";
  settings.Transform.rotation.doImageRotation = 0;
  Job file = job;
  file.inputFile = named;
  file.outputFolder = dir.file("out/");
  EXPECT_FALSE(OutputNameBeforeRun(settings, file).known);
}

}  // namespace
}  // namespace kelvaro::engine
