// The files a console batch takes, where their outputs go, why a file
// fails, and that running several files at once writes what one file alone
// writes.
#include "engine/batch_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/batch_inputs.h"
#include "engine/child_process.h"
#include "engine/jpeg_fixtures.h"
#include "engine/pipeline.h"
#include "engine/psd_writer.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

namespace fs = std::filesystem;
using support::makeJpegBytes;
using support::withClaimedSize;

std::vector<std::string> pathsOf(const CollectedInputs& c) {
  std::vector<std::string> paths;
  for (const BatchFile& f : c.files) paths.push_back(f.path + " |" + f.subfolder);
  return paths;
}

class CollectInputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("tree/b.jpg", "x");
    dir.write("tree/A.JPEG", "x");
    dir.write("tree/c.png", "x");
    dir.write("tree/empty.jpg", "");
    dir.write("tree/.hidden.jpg", "x");
    dir.write("tree/.hid/d.jpg", "x");
    dir.write("tree/sub/e.jpg", "x");
    dir.write("tree/sub/deeper/f.jpe", "x");
    dir.write("tree/z.jpg", "x");
    dir.write("other/g.jpg", "x");
    dir.write("pngs/only.png", "x");
    fs::create_directory_symlink(dir.file("other"), dir.file("tree/linked"));
    fs::create_symlink(dir.file("other/g.jpg"), dir.file("tree/sub/g-link.jpg"));
  }
  support::TempDir dir{"collect"};
};

TEST_F(CollectInputsTest, FoldersFilesOrderAndRecursion) {
  const std::string t = dir.file("tree/");
  struct Case {
    std::vector<std::string> inputs;
    bool recursive;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // Sorted by path; no hidden file, no PNG, no empty file, no subfolder.
      {{dir.file("tree")}, false, {t + "A.JPEG |", t + "b.jpg |", t + "z.jpg |"}},
      // Depth first in path order; the linked folder is not walked, the
      // linked file is taken.
      {{dir.file("tree")},
       true,
       {t + "A.JPEG |", t + "b.jpg |", t + "sub/deeper/f.jpe |sub/deeper/", t + "sub/e.jpg |sub/",
        t + "sub/g-link.jpg |sub/", t + "z.jpg |"}},
      // Inputs in the order given; the same file twice (also through a link)
      // is taken once; a PNG file input is left out.
      {{dir.file("tree/z.jpg"), dir.file("other/g.jpg"), dir.file("tree/z.jpg"),
        dir.file("tree/sub/g-link.jpg"), dir.file("tree/c.png"), dir.file("tree/b.jpg")},
       false,
       {t + "z.jpg |", dir.file("other/g.jpg |"), t + "b.jpg |"}},
      // A folder whose photos all came before is no problem.
      {{dir.file("other/g.jpg"), dir.file("other/")}, false, {dir.file("other/g.jpg |")}},
  };
  for (const Case& c : cases) {
    const CollectedInputs got = CollectInputs(c.inputs, c.recursive);
    EXPECT_EQ(got.problem, InputProblem::None) << c.inputs.front();
    EXPECT_EQ(pathsOf(got), c.expected) << c.inputs.front();
  }
}

TEST_F(CollectInputsTest, AMissingInputOrAFolderWithoutPhotosStopsTheRun) {
  const CollectedInputs missing =
      CollectInputs({dir.file("tree/b.jpg"), dir.file("nowhere.jpg")}, false);
  EXPECT_EQ(missing.problem, InputProblem::Missing);
  EXPECT_EQ(missing.problemPath, dir.file("nowhere.jpg"));
  const CollectedInputs noPhoto = CollectInputs({dir.file("pngs")}, true);
  EXPECT_EQ(noPhoto.problem, InputProblem::NoPhoto);
  EXPECT_EQ(noPhoto.problemPath, dir.file("pngs"));
}

class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPsdWriter();
    ApplyDefaults(settings, true);
    job.outputFolder = dir.file("out/");
    fs::create_directories(job.outputFolder);
    job.outputFormat = "psd";
    job.autoBpp = 1;
    job.consoleMode = 1;
  }

  std::vector<BatchFileResult> run(std::vector<BatchFile> files, unsigned jobs = 2,
                                   const std::function<void(BatchRun&)>& adjust = {}) {
    BatchRun batch(settings, job, std::move(files));
    batch.jobs = jobs;
    if (adjust) adjust(batch);
    std::vector<BatchFileResult> results(batch.files.size());
    batch.onDone = [&](size_t index, const BatchFileResult& r) { results[index] = r; };
    RunBatch(batch);
    return results;
  }

  support::TempDir dir{"batch"};
  Settings settings;
  Job job;
};

TEST_F(BatchTest, SeveralAtOnceWriteWhatOneAtATimeWritesNumberedInListOrder) {
  std::vector<BatchFile> files;
  for (int k = 0; k < 7; ++k) {
    // Differently sized pictures finish their steps in another order than
    // the list's; one file in the middle fails.
    const std::string name = "in/p" + std::to_string(k) + ".jpg";
    files.push_back({k == 3 ? dir.write(name, "not a picture")
                            : dir.write(name, makeJpegBytes(40 + 90u * unsigned(6 - k), 30)),
                     "", ""});
  }
  settings.Advanced.filenameMask = "%n%-%filename%.%ext%";
  std::map<std::string, std::string> reference;
  for (unsigned jobs : {1u, 2u, 4u}) {
    job.counter = 1;
    const auto results = run(files, jobs);
    std::map<std::string, std::string> written;
    for (const auto& entry : fs::directory_iterator(job.outputFolder)) {
      written[entry.path().filename()] = support::readFile(entry.path());
      fs::remove(entry.path());
    }
    EXPECT_FALSE(results[3].converted);
    EXPECT_EQ(results[3].failure, FileFailure::NotJpeg);
    EXPECT_EQ(written.size(), 6u);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : written) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"00001-p0.psd", "00002-p1.psd", "00003-p2.psd",
                                               "00004-p4.psd", "00005-p5.psd", "00006-p6.psd"}))
        << "--jobs=" << jobs;
    if (reference.empty()) {
      reference = written;
    } else {
      EXPECT_TRUE(written == reference) << "--jobs=" << jobs;
    }
  }
  // The one-file conversion writes the same bytes.
  job.counter = 2;
  job.inputFile = files[1].path;
  ASSERT_TRUE(ConvertFile(settings, job, nullptr));
  EXPECT_TRUE(support::readFile(job.outputFile) == reference["00002-p1.psd"]);
}

TEST_F(BatchTest, KeepsSubfoldersBelowTheOutputAndNeverReplacesAnOutputOfTheSameRun) {
  const std::string base = dir.file("in/");
  const std::string jpeg = makeJpegBytes(160, 120);
  dir.write("out/same.psd", "from before the run");
  const std::vector<BatchFile> files = {
      {dir.write("in/a/b/photo.jpg", jpeg), base, "a/b/"},
      {dir.write("in/same.jpg", jpeg), base, ""},
      {dir.write("in/same.jpeg", jpeg), base, ""},
      {dir.write("in/cut.jpg", jpeg.substr(0, jpeg.size() * 4 / 5)), base, ""},
  };
  const auto results = run(files);
  EXPECT_TRUE(results[0].converted);
  EXPECT_EQ(results[0].outputFile, dir.file("out/a/b/photo.psd"));
  EXPECT_TRUE(fs::is_regular_file(dir.file("out/a/b/photo.psd")));
  // A file from before the run is replaced; the run's own output is not.
  EXPECT_TRUE(results[1].converted);
  EXPECT_FALSE(results[2].converted);
  EXPECT_EQ(results[2].failure, FileFailure::NameMadeTwice);
  EXPECT_EQ(results[2].earlierInput, files[1].path);
  EXPECT_NE(support::readFile(dir.file("out/same.psd")), "from before the run");
  // Data that ends early still converts, and says so.
  EXPECT_TRUE(results[3].converted);
  EXPECT_TRUE(results[3].endedEarly);
  EXPECT_FALSE(results[0].endedEarly);

  // Without Keep Subfolders everything goes straight into the output folder.
  settings.Advanced.keepSubfolders = 0;
  const auto flat = run({files[0]});
  EXPECT_EQ(flat[0].outputFile, dir.file("out/photo.psd"));
}

TEST_F(BatchTest, ALinkBelowTheOutputThatLeadsOutFailsTheFile) {
  fs::create_directories(dir.file("elsewhere"));
  fs::create_directory_symlink(dir.file("elsewhere"), dir.file("out/a"));
  const auto results = run({{dir.write("in/a/photo.jpg", makeJpegBytes(16, 16)),
                             dir.file("in/"), "a/"}});
  EXPECT_FALSE(results[0].converted);
  EXPECT_EQ(results[0].failure, FileFailure::OutputFolder);
  EXPECT_TRUE(fs::is_empty(dir.file("elsewhere")));
}

// With skipExisting a file stands under its output name is left as it was
// and the photo skipped, not failed; without it, it is replaced. A photo
// whose name its path alone gives is not even read.
TEST_F(BatchTest, ASkippingRunLeavesExistingPsdsAndSkipsTheirPhotos) {
  const std::string jpeg = makeJpegBytes(48, 32);
  const std::string older = "a PSD from an earlier run";
  struct Case {
    const char* name;
    std::string mask;
    bool skip;
    bool brokenPhoto;      // the photo with an existing PSD is not a JPEG
    std::string existing;  // what stands under out/ before the run ("/": a folder)
    bool converted;
    bool skipped;
    FileFailure failure;
  };
  const Case cases[] = {
      {"replaced without skipping", "%filename%.%ext%", false, false, "b.psd", true, false,
       FileFailure::None},
      {"skipped", "%filename%.%ext%", true, false, "b.psd", false, true, FileFailure::None},
      {"skipped by a name with the picture's size", "%filename%_%width%.%ext%", true, false,
       "b_48.psd", false, true, FileFailure::None},
      {"skipped unread: the name needs no picture", "%filename%.%ext%", true, true, "b.psd",
       false, true, FileFailure::None},
      {"a broken photo whose name needs the counter is read and fails", "%filename%%n%.%ext%",
       true, true, "b00002.psd", false, false, FileFailure::NotJpeg},
      {"a folder under the name still fails the photo", "%filename%.%ext%", true, false,
       "b.psd/", false, false, FileFailure::OutputTaken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    if (c.existing.ends_with('/')) fs::create_directories(job.outputFolder + c.existing);
    else dir.write("out/" + c.existing, older);
    settings.Advanced.filenameMask = c.mask;
    job.counter = 1;
    const std::vector<BatchFile> files = {
        {dir.write("in/a.jpg", jpeg), "", ""},
        {dir.write("in/b.jpg", c.brokenPhoto ? std::string("not a photo") : jpeg), "", ""},
        {dir.write("in/c.jpg", jpeg), "", ""},
    };
    const auto results = run(files, 2, [&](BatchRun& b) { b.skipExisting = c.skip; });
    EXPECT_TRUE(results[0].converted);
    EXPECT_TRUE(results[2].converted);
    EXPECT_EQ(results[1].converted, c.converted);
    EXPECT_EQ(results[1].skipped, c.skipped);
    EXPECT_EQ(results[1].failure, c.failure);
    if (!c.existing.ends_with('/')) {
      EXPECT_EQ(support::readFile(job.outputFolder + c.existing) == older, !c.converted);
    }
  }
  // A skipped photo is not counted: the next converted one takes its number.
  fs::remove_all(job.outputFolder);
  fs::create_directories(job.outputFolder);
  dir.write("out/b.psd", older);
  settings.Advanced.filenameMask = "%filename%.%ext%";
  job.counter = 1;
  run({{dir.file("in/a.jpg"), "", ""}, {dir.file("in/b.jpg"), "", ""},
       {dir.file("in/c.jpg"), "", ""}},
      2, [](BatchRun& b) { b.skipExisting = true; });
  EXPECT_EQ(job.counter, 3);
}

// A PSD the run itself wrote is no PSD from before: its name made twice
// fails the later photo, whether the run skips existing PSDs or not.
TEST_F(BatchTest, ASkippingRunStillFailsANameItMadeTwice) {
  const std::string jpeg = makeJpegBytes(40, 30);
  settings.Advanced.filenameMask = "same.%ext%";
  for (unsigned jobs : {1u, 3u}) {
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    const auto results = run({{dir.write("in/a.jpg", jpeg), "", ""},
                              {dir.write("in/b.jpg", jpeg), "", ""}},
                             jobs, [](BatchRun& b) { b.skipExisting = true; });
    EXPECT_TRUE(results[0].converted) << jobs;
    EXPECT_FALSE(results[1].skipped) << jobs;
    EXPECT_EQ(results[1].failure, FileFailure::NameMadeTwice) << jobs;
  }
}

// The pictures held at once fit the memory budget: with room for one, no
// two files are between their decoding and their save at once, whatever
// --jobs says; with room for all, they are.
TEST_F(BatchTest, TheMemoryBudgetDecidesHowManyPicturesAreHeldAtOnce) {
  std::vector<BatchFile> files;
  for (int k = 0; k < 6; ++k) {
    files.push_back({dir.write("in/m" + std::to_string(k) + ".jpg", makeJpegBytes(200, 150)),
                     "", ""});
  }
  const std::thread::id writer = std::this_thread::get_id();
  for (const uint64_t budget : {uint64_t{1}, uint64_t{1} << 40}) {
    SCOPED_TRACE(budget);
    fs::remove_all(job.outputFolder);
    fs::create_directories(job.outputFolder);
    std::mutex lock;
    std::vector<size_t> order;  // the file of each step boundary on a worker
    BatchRun batch(settings, job, files);
    batch.jobs = 4;
    batch.memoryBudget = budget;
    batch.onStep = [&](size_t index) {
      if (std::this_thread::get_id() == writer) return;
      {
        std::lock_guard hold(lock);
        order.push_back(index);
      }
      // Long enough steps that files in progress together meet.
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    };
    EXPECT_EQ(RunBatch(batch), 6);
    EXPECT_EQ(std::is_sorted(order.begin(), order.end()), budget == 1);
  }
}

// A low limit of open files is no reason to fail a file: the files waiting
// for their names fit the descriptors left, whatever --jobs says.
TEST_F(BatchTest, ManyJobsUnderALowDescriptorLimitConvertEveryFile) {
  std::vector<BatchFile> files;
  for (int k = 0; k < 40; ++k) {
    files.push_back({dir.write("in/d" + std::to_string(k) + ".jpg", makeJpegBytes(64, 48)),
                     "", ""});
  }
  const auto converted = support::inChild([&] {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    size_t open = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++open;
    limit.rlim_cur = open + 24;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    const auto results = run(files, 64);
    const bool all = std::all_of(results.begin(), results.end(),
                                 [](const BatchFileResult& r) { return r.converted; });
    return all && std::distance(fs::directory_iterator(job.outputFolder),
                                fs::directory_iterator{}) == 40;
  });
  EXPECT_EQ(converted, support::ChildResult::True);
}

TEST(FileFailures, EachReasonOfAFailedConversion) {
  InitPsdWriter();
  support::TempDir dir{"reasons"};
  Settings settings;
  ApplyDefaults(settings, true);
  const std::string jpeg = makeJpegBytes(64, 64);
  struct Case {
    std::string name;
    std::string bytes;
    FileFailure failure;
  };
  const Case cases[] = {
      {"missing.jpg", "", FileFailure::Unreadable},
      {"text.jpg", "hello, not a picture", FileFailure::NotJpeg},
      {"bad.jpg", std::string("\xFF\xD8\xFF\xC0\x00\x01", 6), FileFailure::Damaged},
      {"huge.jpg", withClaimedSize(jpeg, 16000, 16000), FileFailure::CutShort},
  };
  for (const Case& c : cases) {
    Job job;
    job.outputFolder = dir.path();
    job.outputFormat = "psd";
    job.autoBpp = 1;
    job.inputFile = c.bytes.empty() ? dir.file(c.name) : dir.write(c.name, c.bytes);
    EXPECT_FALSE(ConvertFile(settings, job, nullptr)) << c.name;
    EXPECT_EQ(job.failure, c.failure) << c.name;
    EXPECT_FALSE(FailureWords(c.failure).empty());
  }
  Job job;
  job.outputFolder = dir.file("read-only/");
  fs::create_directories(job.outputFolder);
  ::chmod(job.outputFolder.c_str(), 0555);
  job.outputFormat = "psd";
  job.autoBpp = 1;
  job.inputFile = dir.write("fine.jpg", jpeg);
  if (::access(job.outputFolder.c_str(), W_OK) != 0) {  // root writes anywhere
    EXPECT_FALSE(ConvertFile(settings, job, nullptr));
    EXPECT_EQ(job.failure, FileFailure::OutputFolder);
  }
}

}  // namespace
}  // namespace kelvaro::engine
