#include "platform/temporary_record.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace kelvaro::platform {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kDay = 24 * 60 * 60;

bool looksTemporary(std::string_view name) {
  return name.starts_with("kelvaro") && name.ends_with(".psd");
}

void age(const std::string& path, int64_t seconds) {
  const timespec old{time(nullptr) - seconds, 0};
  const timespec times[2] = {old, old};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Each test keeps its records in a state folder of its own.
class TemporaryRecordTest : public ::testing::Test {
 public:
  void SetUp() override {
    const char* saved = std::getenv("XDG_STATE_HOME");
    savedState_ = saved ? saved : "";
    setenv("XDG_STATE_HOME", state.path().c_str(), 1);
  }
  void TearDown() override { setenv("XDG_STATE_HOME", savedState_.c_str(), 1); }

  std::vector<std::string> records() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry :
         fs::directory_iterator(state.file("Vistrane/kelvaro/named-temporaries"), ec)) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  // Writes name in the folder and records it, as the converter does when it
  // gives a finished file its temporary name; the record outlives the scope
  // because the file is still there.
  std::string recorded(const std::string& name) const {
    const std::string path = folder.write(name, "psd");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    { const RecordedTemporary record(path, fd); }
    ::close(fd);
    return path;
  }

  int sweep() const { return RemoveRecordedLeftovers(folder.path(), looksTemporary, kDay); }

  support::TempDir state{"state"};
  support::TempDir folder{"leftovers"};

 private:
  std::string savedState_;
};

TEST_F(TemporaryRecordTest, OnlyARecordedLeftoverOfADayIsRemoved) {
  struct Case {
    const char* name;
    // Leaves a file in the folder; returns its path and what else the case
    // holds until the sweep is over.
    std::function<std::string(const TemporaryRecordTest&, std::vector<int>& held)> leave;
    bool removed;
    bool recordStays;
  };
  const Case cases[] = {
      {"recorded, two days old",
       [](const TemporaryRecordTest& t, std::vector<int>&) {
         const std::string path = t.recorded("kelvarobcdefghijqwert.psd");
         age(path, 2 * kDay);
         return path;
       },
       true, false},
      {"recorded, changed an hour ago: a run may be about to rename it",
       [](const TemporaryRecordTest& t, std::vector<int>&) {
         const std::string path = t.recorded("kelvarobcdefghijqwert.psd");
         age(path, 60 * 60);
         return path;
       },
       false, true},
      {"recorded, two days old, still open in a process",
       [](const TemporaryRecordTest& t, std::vector<int>& held) {
         const std::string path = t.recorded("kelvarobcdefghijqwert.psd");
         age(path, 2 * kDay);
         held.push_back(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
         return path;
       },
       false, true},
      {"a user's file of a temporary's name, never recorded",
       [](const TemporaryRecordTest& t, std::vector<int>&) {
         const std::string path = t.folder.write("kelvarodesign.psd", "the user's");
         age(path, 3 * kDay);
         return path;
       },
       false, false},
      {"another file under a recorded name",
       [](const TemporaryRecordTest& t, std::vector<int>&) {
         const std::string path = t.recorded("kelvarobcdefghijqwert.psd");
         fs::remove(path);
         t.folder.write("kelvarobcdefghijqwert.psd", "the user's");
         age(path, 3 * kDay);
         return path;
       },
       false, false},
      {"a recorded name that is no temporary's",
       [](const TemporaryRecordTest& t, std::vector<int>&) {
         const std::string path = t.recorded("photo.psd");
         age(path, 3 * kDay);
         return path;
       },
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(state.file("Vistrane"));
    std::vector<int> held;
    const std::string path = c.leave(*this, held);
    EXPECT_EQ(sweep(), c.removed ? 1 : 0);
    for (const int fd : held) ::close(fd);
    EXPECT_EQ(fs::exists(path), !c.removed);
    EXPECT_EQ(records().size(), c.recordStays ? 1u : 0u);
    fs::remove(path);
  }
}

TEST_F(TemporaryRecordTest, ARecordGoesWithItsNameAndOnlyThenAndIsNotAnotherFoldersProof) {
  // Renamed to its output name: the record goes with the temporary name.
  const std::string path = folder.write("kelvarobcdefghijqwert.psd", "psd");
  {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const RecordedTemporary record(path, fd);
    ::close(fd);
    EXPECT_TRUE(record.recorded());
    EXPECT_EQ(records().size(), 1u);
    fs::rename(path, folder.file("photo.psd"));
  }
  EXPECT_TRUE(records().empty());

  // A leftover recorded for one folder proves nothing in another, nor in the
  // folder the same file is then moved to.
  const std::string leftover = recorded("kelvarobcdefghijqwert.psd");
  age(leftover, 2 * kDay);
  support::TempDir other("other");
  EXPECT_EQ(RemoveRecordedLeftovers(other.path(), looksTemporary, kDay), 0);
  const std::string moved = other.file("kelvarobcdefghijqwert.psd");
  fs::rename(leftover, moved);
  EXPECT_EQ(RemoveRecordedLeftovers(other.path(), looksTemporary, kDay), 0);
  EXPECT_TRUE(fs::exists(moved));

  // Where no record can be written the file goes unrecorded, never removed.
  setenv("XDG_STATE_HOME", folder.file("photo.psd/below").c_str(), 1);
  const std::string unrecordable = folder.write("kelvarobcdefghijaaaaa.psd", "psd");
  const int fd = ::open(unrecordable.c_str(), O_RDONLY | O_CLOEXEC);
  const RecordedTemporary record(unrecordable, fd);
  ::close(fd);
  EXPECT_FALSE(record.recorded());
}

}  // namespace
}  // namespace kelvaro::platform
