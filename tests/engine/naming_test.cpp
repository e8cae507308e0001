/*
 * Checks how a job's output names are built: masks expanded from the job's fields and a pinned
 * clock, watermark text expanded with the same tokens, temporary names made from the clock and an
 * injected random source, output paths joining the folder, a kept subfolder and the name, and
 * subfolders cut from an input path below a base. Each case changes one field of a shared sample
 * job, and ScriptedRandom replaces chance with a fixed sequence so drawn names can be predicted.
 */
#include "engine/naming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

// 2024-03-05 07:08:09 local time.
constexpr int64_t kNow = 1709622489;

// Each field feeds one token in the cases below: psd gives %ext%, 32 %bpp%, 640 and 480 the size,
// 1 %frame%, 42 %rnd% and 7 %n%, the last two padded to five digits.
Job sampleJob(std::string inputFile = "/pics/Holiday.JPG") {
  Job job;
  job.inputFile = std::move(inputFile);
  job.outputFolder = "/out/";
  job.outputFormat = "psd";
  job.outputBpp = 32;
  job.imageWidth = 640;
  job.imageHeight = 480;
  job.frameNumber = 1;
  job.randomNumber = 42;
  job.counter = 7;
  return job;
}

// Only the mask is set and every other setting keeps its default, while the clock is pinned to
// kNow so the date tokens give fixed values.
std::string expandMask(const std::string& mask, const Job& job) {
  Settings settings;
  settings.Advanced.filenameMask = mask;
  return ExpandFileNameMask(settings, job, kNow);
}

// Draws the given letters (0 = "a") in turn, and records every range asked for.
struct ScriptedRandom {
  explicit ScriptedRandom(std::vector<int32_t> letters) : values(std::move(letters)) {}
  std::vector<int32_t> values;
  std::size_t next = 0;
  std::vector<std::pair<int32_t, int32_t>> ranges;
  RandomSource source() {
    // Each requested range is logged before answering, and indices wrap around, so a one-value
    // source repeats that value forever.
    return [this](int32_t low, int32_t high) {
      ranges.emplace_back(low, high);
      return values[next++ % values.size()];
    };
  }
};

TEST(ExpandFileNameMask, ExpandsEveryToken) {
  struct Case {
    const char* mask;
    const char* input;
    const char* expected;
  };
  // The expected names show that the mask's own text is lowered (Photo_ becomes photo_) while
  // inserted values keep their case, that an empty mask acts like %filename%.%ext%, that only the
  // last extension is dropped, and that slashes, a bare dot or dot-dot, and an empty name become
  // or gain underscores.
  const Case cases[] = {
      {"%filename%.%ext%", "/pics/Holiday.JPG", "Holiday.psd"},
      {"", "/pics/Holiday.JPG", "Holiday.psd"},
      {"%FILENAME%_%EXT[U]%", "/pics/Holiday.JPG", "Holiday_PSD"},
      {"%filename[u]%.%ext[t]%", "/pics/Holiday.JPG", "HOLIDAY.Psd"},
      {"%filename[l]%", "/pics/Holiday.JPG", "holiday"},
      {"%filename[t]%", "/pics/hOLIDAY.jpg", "Holiday"},
      {"%filename[t]%", "/pics/x.jpg", "X"},
      {"%filename[u]%", "/pics/\xC3\xA4rger.jpg", "\xC3\x84RGER"},
      {"%filename%", "/pics/archive.tar.jpg", "archive.tar"},
      {"%filename%", "C:\\pics\\Win.jpg", "Win"},
      {"Photo_%n%.%ext%", "/pics/a.jpg", "photo_00007.psd"},
      {"%yyyy%-%mm%-%dd% %hh%.%ii%.%ss%", "/pics/a.jpg", "2024-03-05 07.08.09"},
      {"%bpp%_%width%x%height%_%frame%", "/pics/a.jpg", "32_640x480_1"},
      {"%rnd%-%rnd%", "/pics/a.jpg", "00042-00042"},
      // A value inserted for one token is searched for the later ones.
      {"%filename%.%ext%", "/pics/a%n%b.jpg", "a00007b.psd"},
      // Names stay inside the output folder.
      {"../%filename%.%ext%", "/pics/a.jpg", ".._a.psd"},
      {"sub/%filename%", "/pics/a.jpg", "sub_a"},
      {"/etc/passwd", "/pics/a.jpg", "_etc_passwd"},
      {"..", "/pics/a.jpg", "_.."},
      {".", "/pics/a.jpg", "_."},
      {"%filename%", "/pics/.jpg", "_"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expandMask(c.mask, sampleJob(c.input)), c.expected) << c.mask << " / " << c.input;
  }
}

TEST(ExpandFileNameMask, NumbersKeepFiveCharacters) {
  struct Case {
    int32_t value;
    const char* expected;
  };
  // A value longer than five digits keeps its first five, so 123456 gives 12345.
  const Case cases[] = {{1, "00001"}, {42, "00042"}, {99999, "99999"}, {123456, "12345"}};
  for (const auto& c : cases) {
    Job job = sampleJob();
    job.counter = c.value;
    job.randomNumber = c.value;
    EXPECT_EQ(expandMask("%n%", job), c.expected);
    EXPECT_EQ(expandMask("%rnd%", job), c.expected);
  }
}

TEST(ExpandWatermarkText, FindsTokensInAnyCaseAndKeepsTheLiteralText) {
  struct Case {
    const char* text;
    const char* input;
    const char* expected;
  };
  // Unlike masks, watermark text keeps its case and stray percent signs, and %eol% is not a token
  // here, so it stays as written.
  const Case cases[] = {
      {"Shot %FILENAME%", "/pics/Holiday.jpg", "Shot Holiday"},
      {"Shot %FileName[U]% on %DD%.%Mm%.%yyyy%", "/pics/Holiday.jpg",
       "Shot HOLIDAY on 05.03.2024"},
      {"100% Sure %filename", "/pics/Holiday.jpg", "100% Sure %filename"},
      {"No tokens", "/pics/Holiday.jpg", "No tokens"},
      {"Line %N%%eol%%EXT[U]% %bpp%", "/pics/Holiday.jpg", "Line 00007%eol%PSD 32"},
      // Only tokens of the text as written count: one that a value brings in
      // stays as it is.
      {"%filename% X", "/pics/a%n%b.jpg", "a%n%b X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExpandWatermarkText(c.text, sampleJob(c.input), kNow), c.expected) << c.text;
  }
}

TEST(MakeTempName, WritesTheClockAsLettersAndAddsFiveRandomLetters) {
  // Each draw maps 0 to a, so 0, 25, 1, 2 and 3 give the trailing azbcd after the letters made
  // from the clock.
  ScriptedRandom random{{0, 25, 1, 2, 3}};
  EXPECT_EQ(MakeTempName("kelvaro", ".tmp", 946684799, random.source()),
            "kelvarojeggiehjjazbcd.tmp");
  EXPECT_EQ(random.ranges, (std::vector<std::pair<int32_t, int32_t>>(5, {0, 25})));
}

TEST(MakeTempName, RealRandomLettersStayInRange) {
  // With an empty prefix and suffix and the clock at 0, the name has six characters: one before
  // the five drawn letters.
  for (int i = 0; i < 200; ++i) {
    const std::string name = MakeTempName("", "", 0, platform::RandomInt);
    ASSERT_EQ(name.size(), 6u);
    for (char c : name.substr(1)) ASSERT_TRUE(c >= 'a' && c <= 'z') << name;
  }
}

TEST(OutputPaths, UseTheSubfolderOnlyWhenKeptAndBelowTheOutputFolder) {
  struct Case {
    int8_t keep;
    const char* subfolder;
    const char* expected;
  };
  // A subfolder that climbs out (../, a/../../) or starts at the root is dropped, leaving the
  // output directly in /out/.
  const Case cases[] = {
      {1, "", "/out/Holiday.psd"},
      {1, "a/b/", "/out/a/b/Holiday.psd"},
      {0, "a/b/", "/out/Holiday.psd"},
      {1, "../", "/out/Holiday.psd"},
      {1, "a/../../", "/out/Holiday.psd"},
      {1, "/etc/", "/out/Holiday.psd"},
  };
  for (const auto& c : cases) {
    Settings settings;
    settings.Advanced.keepSubfolders = c.keep;
    Job job = sampleJob();
    job.subfolder = c.subfolder;
    EXPECT_EQ(MakeOutputPath(settings, job, kNow), c.expected) << c.subfolder;
  }
}

TEST(MakeTempPath, DrawsAgainWhenTheNameIsTaken) {
  support::TempDir dir("temp");
  Settings settings;
  Job job = sampleJob();
  job.outputFolder = dir.path();
  // A user's file and a dangling link both hold a name.
  const std::string taken = dir.write("kelvarojeggiehjjaaaaa.psd", "someone's file");
  std::filesystem::create_symlink("/nonexistent", dir.file("kelvarojeggiehjjbbbbb.psd"));

  // Five draws make one name: aaaaa hits the user's file, bbbbb the dangling link, so the third
  // try, ccccc, is returned.
  ScriptedRandom random{{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2}};
  EXPECT_EQ(MakeTempPath(settings, job, 946684799, random.source()),
            dir.file("kelvarojeggiehjjccccc.psd"));
  EXPECT_EQ(support::readFile(taken), "someone's file");

  // A source that always answers 0 yields aaaaa on every try, so the empty result shows the tries
  // stop after a bounded number.
  ScriptedRandom stuck{{0}};
  EXPECT_EQ(MakeTempPath(settings, job, 946684799, stuck.source()), "");
}

TEST(Subfolder, IsThePartOfTheFolderBelowTheBase) {
  struct Case {
    const char* path;
    const char* base;
    const char* expected;
  };
  // A base without a trailing slash still matches at a folder boundary (/in for /in/a/) but not
  // inside /input, and any ., .. or empty component drops the whole subfolder.
  const Case cases[] = {
      {"/in/a/b/x.jpg", "/in/", "a/b/"},
      {"/in/x.jpg", "/in/", ""},
      {"/in/a/x.jpg", "", ""},
      {"/other/a/x.jpg", "/in/", ""},
      {"/in/a/x.jpg", "/in", "a/"},
      {"/input/a/x.jpg", "/in", ""},
      // Only the leading base is removed, and never where it merely occurs.
      {"/in/a/in/b/x.jpg", "/in/", "a/in/b/"},
      {"/x/in/y/z.jpg", "/in/", ""},
      // A part below the base that would climb out of it is dropped.
      {"/in/../etc/x.jpg", "/in/", ""},
      {"/in/a/./x.jpg", "/in/", ""},
      {"/in//a/x.jpg", "/in/", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Subfolder(c.path, c.base), c.expected) << c.path << " in " << c.base;
  }
}

}  // namespace
}  // namespace kelvaro::engine
