#include "engine/psd_writer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <IL/il.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include "engine/child_process.h"
#include "engine/image_oracle.h"
#include "engine/jpeg_fixtures.h"
#include "engine/psd_resources.h"
#include "platform/file_descriptor.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

namespace fs = std::filesystem;

// A picture whose every pixel differs, so a swapped channel, a missed flip
// or a shifted row shows up in the comparison.
struct Pattern {
  uint32_t width;
  uint32_t height;
  std::vector<uint8_t> bgraBottomUp;

  Pattern(uint32_t w, uint32_t h) : width(w), height(h), bgraBottomUp(size_t{w} * h * 4) {
    for (uint32_t row = 0; row < h; ++row) {
      for (uint32_t x = 0; x < w; ++x) {
        uint8_t* p = &bgraBottomUp[(size_t{row} * w + x) * 4];
        p[0] = static_cast<uint8_t>(x * 7 + row);  // blue
        p[1] = static_cast<uint8_t>(row * 13);     // green
        p[2] = static_cast<uint8_t>(x * 29);       // red
        p[3] = 255;
      }
    }
  }

  // What a reader shows: top row first, red, green, blue, alpha.
  std::vector<uint8_t> rgbaTopDown() const {
    std::vector<uint8_t> out(bgraBottomUp.size());
    for (uint32_t row = 0; row < height; ++row) {
      for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* p = &bgraBottomUp[(size_t{height - 1 - row} * width + x) * 4];
        uint8_t* q = &out[(size_t{row} * width + x) * 4];
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        q[3] = p[3];
      }
    }
    return out;
  }

  bool writeTo(const std::string& path) const {
    return WritePsd(path, bgraBottomUp.data(), width, height);
  }

  // The writer's fill: top row first, red first.
  PixelFill fill() const {
    return [this](uint8_t* block) {
      const std::vector<uint8_t> rgba = rgbaTopDown();
      std::memcpy(block, rgba.data(), rgba.size());
    };
  }

  // Saved in memory, then written out to a new file at path.
  bool writeInMemory(const std::string& path, std::span<const uint8_t> resources = {}) const {
    const std::optional<PsdInMemory> psd = MakePsdInMemory(width, height, fill());
    if (!psd) return false;
    platform::FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
    return file && WritePsd(file.get(), *psd, resources) && file.close();
  }
};

class PsdWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { InitPsdWriter(); }
  support::TempDir dir{"psd"};
};

TEST_F(PsdWriterTest, WritesPixelsThatAReaderSeesUprightAndUnchanged) {
  const Pattern pattern(37, 21);  // odd sizes catch row padding
  const std::string path = dir.file("out.psd");
  ASSERT_TRUE(pattern.writeTo(path));

  const auto facts = support::identifyPicture(path);
  ASSERT_TRUE(facts.ok);
  EXPECT_EQ(facts.width, 37);
  EXPECT_EQ(facts.height, 21);
  EXPECT_EQ(support::readRgba(path), pattern.rgbaTopDown());

  const auto layout = support::readPsdLayout(path);
  ASSERT_TRUE(layout.ok);
  EXPECT_EQ(layout.channels, 4);
  EXPECT_EQ(layout.depth, 8);
  EXPECT_EQ(layout.mode, 3);  // RGB
  const auto rgba = pattern.rgbaTopDown();
  for (size_t i = 0; i < layout.planes[3].size(); ++i) {
    ASSERT_EQ(layout.planes[3][i], rgba[i * 4 + 3]) << "alpha of pixel " << i;
  }
}

// Nothing sets the writer up beforehand: the first writes do it themselves,
// four threads at once included. The writes run in a process started
// afresh, where no earlier test has set it up.
TEST(PsdWriterFirstUse, WritesWithoutBeingSetUpFromSeveralThreadsAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const support::TempDir dir{"psd-first"};
        const Pattern pattern(9, 7);
        std::atomic<int> good{0};
        std::vector<std::thread> writers;
        for (int k = 0; k < 4; ++k) {
          writers.emplace_back([&, k] {
            const std::string path = dir.file("out" + std::to_string(k) + ".psd");
            if (pattern.writeTo(path) && support::readRgba(path) == pattern.rgbaTopDown()) ++good;
          });
        }
        for (std::thread& writer : writers) writer.join();
        std::exit(good == 4 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(PsdWriterTest, KeepsTransparencyInTheFourthChannel) {
  Pattern pattern(5, 3);
  for (size_t i = 3; i < pattern.bgraBottomUp.size(); i += 4) {
    pattern.bgraBottomUp[i] = static_cast<uint8_t>(i * 11);
  }
  const std::string path = dir.file("alpha.psd");
  ASSERT_TRUE(pattern.writeTo(path));
  const auto layout = support::readPsdLayout(path);
  ASSERT_TRUE(layout.ok);
  const auto rgba = pattern.rgbaTopDown();
  for (size_t i = 0; i < layout.planes[3].size(); ++i) {
    ASSERT_EQ(layout.planes[3][i], rgba[i * 4 + 3]) << "alpha of pixel " << i;
  }
}

TEST_F(PsdWriterTest, NeverWritesThroughAnExistingFile) {
  const std::string path = dir.write("taken.psd", "earlier output");
  EXPECT_FALSE(Pattern(4, 4).writeTo(path));
  EXPECT_EQ(support::readFile(path), "earlier output");
}

TEST(FitsPsd, KeepsBothSidesAndTheFileLengthWithinPhotoshopsLimits) {
  struct Case {
    uint64_t width;
    uint64_t height;
    bool fits;
  };
  const Case cases[] = {
      {1, 1, true},
      {kMaxPsdSide, 1, true},
      {kMaxPsdSide + 1, 1, false},
      {1, kMaxPsdSide + 1, false},
      {0, 10, false},
      // 40 + 4 x 23170 x 23170 bytes is just below 2^31; one more row and
      // column is not, though both sides are far below the side limit.
      {23170, 23170, true},
      {23171, 23171, false},
      {kMaxPsdSide, 17895, true},
      {kMaxPsdSide, 17896, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitsPsd(c.width, c.height), c.fits) << c.width << " x " << c.height;
  }

  // The image resources count towards the file's length: 23170 x 23170
  // leaves 88007 bytes for them.
  struct WithResources {
    uint64_t width;
    uint64_t height;
    uint64_t resourceBytes;
    bool fits;
  };
  const WithResources withResources[] = {
      {23170, 23170, 88007, true},
      {23170, 23170, 88008, false},
      {1, 1, kMaxPsdBytes - 44, true},
      {1, 1, kMaxPsdBytes - 43, false},
      {1, 1, uint64_t{1} << 63, false},
  };
  for (const WithResources& c : withResources) {
    EXPECT_EQ(FitsPsd(c.width, c.height, c.resourceBytes), c.fits)
        << c.width << " x " << c.height << " + " << c.resourceBytes;
  }
}

TEST_F(PsdWriterTest, FailsWithoutLeavingAFile) {
  struct Case {
    const char* name;
    std::string path;
    uint32_t width;
    uint32_t height;
  };
  const Case cases[] = {
      {"missing folder", dir.file("absent/out.psd"), 4, 4},
      {"too wide", dir.file("wide.psd"), kMaxPsdSide + 1, 1},
      {"too high", dir.file("high.psd"), 1, kMaxPsdSide + 1},
      {"empty", dir.file("empty.psd"), 0, 0},
      // Refused before DevIL allocates its 2 GB block for the pixels.
      {"beyond 2 GB", dir.file("huge.psd"), 23171, 23171},
  };
  const std::vector<uint8_t> pixels(size_t{kMaxPsdSide + 1} * 4, 0);
  for (const Case& c : cases) {
    EXPECT_FALSE(WritePsd(c.path, pixels.data(), c.width, c.height)) << c.name;
    EXPECT_FALSE(fs::exists(c.path)) << c.name;
  }
}

TEST_F(PsdWriterTest, ReadOnlyFolderFails) {
  fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec,
                  fs::perm_options::add);
  fs::create_directory(dir.file("locked"));
  fs::permissions(dir.file("locked"), fs::perms::all & ~fs::perms::owner_write &
                                          ~fs::perms::group_write & ~fs::perms::others_write);
  const Pattern pattern(4, 4);
  const std::string path = dir.file("locked/out.psd");
  EXPECT_EQ(support::inChild([&] {
              support::becomeUnprivileged();
              return pattern.writeTo(path);
            }),
            support::ChildResult::False);
  EXPECT_FALSE(fs::exists(path));
}

// A full disk, simulated by a file size limit in a child process: DevIL's
// writer would carry on regardless; the checked writes must catch it.
TEST_F(PsdWriterTest, FullDiskFailsAndRemovesThePartialFile) {
  const Pattern pattern(300, 200);  // about 240 kB of pixel data
  const std::string path = dir.file("full.psd");
  EXPECT_EQ(support::inChild([&] {
              support::limitFileSize(64 * 1024);
              return pattern.writeTo(path);
            }),
            support::ChildResult::False)
      << "a truncated file was reported as written";
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(PsdWriterTest, LargerThanTheWriteBufferStillComesOutWhole) {
  const Pattern pattern(700, 500);  // 1.4 MB, more than one buffer
  const std::string path = dir.file("big.psd");
  ASSERT_TRUE(pattern.writeTo(path));
  EXPECT_EQ(support::readRgba(path), pattern.rgbaTopDown());
}

// DevIL's own way: the block bound as it is, lower-left origin, BGRA, saved
// with DevIL's file output, which swaps the channels and flips at save time.
bool saveThroughDevil(const Pattern& pattern, const std::string& path) {
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  ilEnable(IL_FILE_OVERWRITE);
  std::vector<uint8_t> block = pattern.bgraBottomUp;
  const bool saved = ilTexImage(pattern.width, pattern.height, 1, 4, IL_BGRA, IL_UNSIGNED_BYTE,
                                block.data()) &&
                     ilSave(IL_PSD, path.c_str());
  ilDeleteImages(1, &name);
  return saved;
}

// The writer does the swap and the flip itself and writes through its own
// buffer; none of that may change a byte of the file.
TEST_F(PsdWriterTest, WritesTheSameBytesAsDevilsOwnSave) {
  struct Case {
    const char* name;
    Pattern pattern;
  };
  Case cases[] = {
      {"odd size", Pattern(37, 21)},
      {"more than one buffer", Pattern(700, 500)},
  };
  for (Case& c : cases) {
    for (size_t i = 3; i < c.pattern.bgraBottomUp.size(); i += 4) {
      c.pattern.bgraBottomUp[i] = static_cast<uint8_t>(i * 7);
    }
    const std::string ours = dir.file(std::string(c.name) + " ours.psd");
    const std::string devils = dir.file(std::string(c.name) + " devil.psd");
    ASSERT_TRUE(c.pattern.writeTo(ours)) << c.name;
    ASSERT_TRUE(saveThroughDevil(c.pattern, devils)) << c.name;
    EXPECT_TRUE(support::readFile(ours) == support::readFile(devils)) << c.name;
  }
}

// The image resources go in as DevIL's header passes; every other byte is
// DevIL's, and the section's length says how many bytes they take.
TEST_F(PsdWriterTest, PutsTheImageResourcesIntoDevilsFile) {
  struct Case {
    const char* name;
    uint32_t profileBytes;
  };
  const Case cases[] = {
      {"resolution only", 0},
      {"more than one write buffer", (uint32_t{3} << 19) + 1},
  };
  const Pattern pattern(37, 21);
  const std::string devils = dir.file("devil.psd");
  ASSERT_TRUE(saveThroughDevil(pattern, devils));
  const std::string plain = support::readFile(devils);
  for (const Case& c : cases) {
    PhotoMetadata metadata;
    metadata.resolution = {ResolutionUnit::PerInch, 300, 300};
    if (c.profileBytes > 0) {
      const std::string profile = support::makeIccProfile("RGB ", c.profileBytes);
      metadata.icc = {IccProfileState::Found, std::vector<uint8_t>(profile.begin(), profile.end())};
    }
    const std::vector<uint8_t> resources = MakePsdImageResources(metadata);
    std::string length(4, '\0');
    for (size_t i = 0; i < 4; ++i) length[i] = static_cast<char>(resources.size() >> (24 - 8 * i));
    const std::string expected = plain.substr(0, 30) + length +
                                 std::string(resources.begin(), resources.end()) +
                                 plain.substr(34);
    // Streamed into the file as DevIL saves, and saved in memory first.
    const std::string streamed = dir.file(std::string(c.name) + ".psd");
    ASSERT_TRUE(WritePsd(streamed, pattern.width, pattern.height, pattern.fill(), resources))
        << c.name;
    EXPECT_TRUE(support::readFile(streamed) == expected) << c.name;
    EXPECT_EQ(support::readRgba(streamed), pattern.rgbaTopDown()) << c.name;
    const std::string inMemory = dir.file(std::string(c.name) + " in memory.psd");
    ASSERT_TRUE(pattern.writeInMemory(inMemory, resources)) << c.name;
    EXPECT_TRUE(support::readFile(inMemory) == expected) << c.name;
  }
}

// Saves in memory fill DevIL's blocks outside its lock while another thread
// saves: every file must still hold its own picture, byte for byte.
TEST_F(PsdWriterTest, SavesInMemoryFromSeveralThreadsAtOnceEachItsOwnPicture) {
  std::vector<Pattern> patterns;
  for (uint32_t k = 0; k < 6; ++k) patterns.emplace_back(301 + 17 * k, 203 + 11 * k);
  std::vector<std::string> expected;
  for (size_t k = 0; k < patterns.size(); ++k) {
    const std::string path = dir.file("devil " + std::to_string(k) + ".psd");
    ASSERT_TRUE(saveThroughDevil(patterns[k], path));
    expected.push_back(support::readFile(path));
  }
  std::vector<std::thread> threads;
  for (size_t k = 0; k < patterns.size(); ++k) {
    threads.emplace_back([&, k] {
      for (int round = 0; round < 3; ++round) {
        patterns[k].writeInMemory(dir.file(std::to_string(k) + "-" + std::to_string(round)));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (size_t k = 0; k < patterns.size(); ++k) {
    for (int round = 0; round < 3; ++round) {
      EXPECT_TRUE(support::readFile(dir.file(std::to_string(k) + "-" + std::to_string(round))) ==
                  expected[k])
          << k << " round " << round;
    }
  }
}

}  // namespace
}  // namespace kelvaro::engine
