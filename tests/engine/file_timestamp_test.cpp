// The modification time a run gives its outputs, and where in a file's
// conversion the run's step boundaries come.
#include "engine/file_timestamp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/batch_run.h"
#include "engine/jpeg_fixtures.h"
#include "engine/pipeline.h"
#include "engine/psd_writer.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

namespace fs = std::filesystem;

class FileTimestampTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPsdWriter();
    ApplyDefaults(settings, true);
    job.outputFolder = dir.path();
    job.outputFormat = "psd";
    job.autoBpp = 1;
  }

  support::TempDir dir{"timestamp"};
  Settings settings;
  Job job;
};

// Restores the time zone of the process when the test is over.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZone() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

std::time_t modificationTime(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mtim.tv_sec;
}

TEST_F(FileTimestampTest, TimestampModesGiveTheOutputItsModificationTime) {
  const TimeZone zone("Europe/Berlin");  // an offset, so local and UTC differ
  const std::string input = dir.write("photo.jpg", support::makeJpegBytes(8, 8));
  const std::time_t inputTime = 981173106;  // 2001-02-03 04:05:06 UTC
  const timespec times[2] = {{inputTime, 0}, {inputTime, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, input.c_str(), times, 0), 0);
  // 2020-06-15 12:00:00 on the local clock, 10:00:00 UTC in summer time.
  const LocalDate custom = 1592222400;
  const std::time_t customUtc = 1592215200;

  struct Case {
    int8_t mode;
    std::time_t expected;  // 0: the time of writing
  };
  for (const Case c : {Case{0, 0}, Case{1, inputTime}, Case{2, customUtc}, Case{7, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    settings.Advanced.fileTimestamp = static_cast<FileTimestamp>(c.mode);
    settings.Advanced.customTimestamp = custom;
    const std::time_t before = std::time(nullptr);
    BatchRun batch(settings, job, {{input, "", ""}});
    ASSERT_EQ(RunBatch(batch), 1);
    const std::time_t written = modificationTime(dir.file("photo.psd"));
    if (c.expected == 0) {
      // File times come from a coarser clock that may trail time() a little.
      EXPECT_GE(written, before - 1);
      EXPECT_LE(written, std::time(nullptr));
    } else {
      EXPECT_EQ(written, c.expected);
    }
  }
}

TEST_F(FileTimestampTest, ARealFileCrossesTheStepBoundariesBeforeItIsWritten) {
  const std::string input = dir.write("photo.jpg", support::makeJpegBytes(16, 12));
  settings.Transform.rotation.doImageRotation = 1;
  settings.Transform.rotation.imageRotation = 90;
  job.inputFile = input;
  int calls = 0;
  bool decodedFirst = true;
  bool writtenEarly = false;
  ASSERT_TRUE(ConvertFile(settings, job, nullptr, [&] {
    if (calls++ == 0) decodedFirst = job.sourceBpp == 24;
    writtenEarly = writtenEarly || fs::exists(dir.file("photo.psd"));
  }));
  EXPECT_TRUE(decodedFirst) << "the first boundary comes after decoding";
  EXPECT_FALSE(writtenEarly) << "every boundary comes before the write";
  EXPECT_GE(calls, 9) << "decoding, each step and the write each end at a boundary";
  EXPECT_TRUE(fs::exists(dir.file("photo.psd")));
}

}  // namespace
}  // namespace kelvaro::engine
