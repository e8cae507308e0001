// The real program converting many photos in one run: which inputs a
// command line names, where their outputs go, the line on standard error
// for each failed file, the exit status, and PSD bytes that do not depend
// on how many conversions run at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/jpeg_fixtures.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Every file below folder with its bytes, by path relative to folder.
std::map<std::string, std::string> filesBelow(const std::string& folder) {
  std::map<std::string, std::string> files;
  // A missing folder gives an empty map instead of the exception the directory iterator would
  // throw, so a run that wrote nothing compares equal to an empty set of outputs.
  if (!fs::exists(folder)) return files;
  // With the iterator's default options directory links are not followed, and only regular files
  // are kept, so folders themselves never appear as entries.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      // Keys are relative paths such as "aa/b.psd" or "sub/deeper/g.psd", which lets the expected
      // sets name outputs nested below the output folder.
      files[fs::relative(entry.path(), folder).string()] = support::readFile(entry.path());
    }
  }
  return files;
}

// Keeping only the names turns a run's outputs into a set, so comparisons ignore bytes and the
// order in which files were found.
std::set<std::string> namesOf(const std::map<std::string, std::string>& files) {
  std::set<std::string> names;
  for (const auto& [name, bytes] : files) names.insert(name);
  return names;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Splits on '\n' only; each complete line is pushed without its newline, so "a\nb\n" gives {"a",
  // "b"} and a trailing newline adds no empty line.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  // A last line without a newline is still kept ("a\nb" gives {"a", "b"}); empty text gives no
  // lines at all, which the tests count on when they check how many error lines a run printed.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Photos in a temporary folder, named by paths relative to it; in command
// lines "@name" stands for the path of name in that folder.
class ManyPhotos : public ::testing::Test {
 protected:
  // Sizes differ so that two outputs never hold the same bytes by chance.
  std::string photo(const std::string& name) {
    // The counter is raised before use, so the first photo is 28 x 18, the second 32 x 20, and so
    // on; no two photos of one test share a size.
    ++made_;
    return dir_.write(name, support::makeJpegBytes(24 + 4 * made_, 16 + 2 * made_));
  }
  std::string path(const std::string& name) const { return dir_.file(name); }

  support::ProgramResult run(const std::vector<std::string>& args) const {
    std::vector<std::string> expanded;
    for (const std::string& a : args) {
      // Only an argument that starts with "@" is rewritten, so "@out" becomes the folder's out
      // path while options such as "--filename-mask=..." and paths already spelled out pass
      // through unchanged.
      expanded.push_back(a.starts_with("@") ? dir_.file(a.substr(1)) : a);
    }
    return support::runKelvaro(expanded, {}, "", 120);
  }

  // One temporary folder holds every photo, output folder and profile of a test; the tests reuse
  // and clear subfolders of it between cases.
  support::TempDir dir_{"many"};
  unsigned made_ = 0;
};

// The folders every row starts from:
//   one/a.jpg  one/b.JPEG  one/c.jpe
//   mixed/d.jpg  mixed/e.png  mixed/aa/b.jpg  mixed/sub/f.jpg
//   mixed/sub/deeper/g.jif  mixed/.hidden/h.jpg  mixed/linked -> ../one
class CommandLineInputs : public ManyPhotos {
 protected:
  void SetUp() override {
    // Each photo gets its own size from the shared counter; e.png is written separately because it
    // must not be a JPEG.
    for (const char* name : {"one/a.jpg", "one/b.JPEG", "one/c.jpe", "mixed/d.jpg",
                             "mixed/aa/b.jpg", "mixed/sub/f.jpg", "mixed/sub/deeper/g.jif", "mixed/.hidden/h.jpg"}) {
      photo(name);
    }
    // A PNG signature followed by text: the folder cases expect it to be passed over rather than
    // counted as a failed file.
    dir_.write("mixed/e.png", "\x89PNG\r\n\x1a\n not a photo");
    // The hard link needs a.jpg to exist already, so it comes after the photos; it lies at the top
    // of the folder, where no case walks, and serves only the "second name" case.
    fs::create_hard_link(path("one/a.jpg"), path("a-again.jpg"));
    // The link target is relative to mixed, so mixed/linked resolves to one; a recursive walk of
    // mixed is expected to skip it, while naming it directly converts one's three photos.
    fs::create_directory_symlink("../one", path("mixed/linked"));
  }
};

TEST_F(CommandLineInputs, EachLineConvertsItsFilesIntoTheirPlaces) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // before "-o @out"
    std::set<std::string> outputs;  // below out
    std::string converted;          // "Files converted: ..." line
  };
  // Rows check outputs and counts only; in the numbered rows the counter follows sorted relative
  // paths, aa/b.jpg, d.jpg, sub/deeper/g.jif, sub/f.jpg, giving 00001_b to 00004_f, and a .jif
  // file counts as a photo.
  const Case cases[] = {
      {"several files after one -i",
       {"-i", "@one/a.jpg", "@one/b.JPEG", "@mixed/d.jpg"},
       {"a.psd", "b.psd", "d.psd"},
       "Files converted: 3 of 3"},
      {"repeated -i", {"-i", "@one/a.jpg", "-i", "@one/c.jpe"}, {"a.psd", "c.psd"},
       "Files converted: 2 of 2"},
      {"a folder gives its photos in any case of extension",
       {"-i", "@one"},
       {"a.psd", "b.psd", "c.psd"},
       "Files converted: 3 of 3"},
      {"a folder skips the PNG and does not walk its subfolder",
       {"-i", "@mixed"},
       {"d.psd"},
       "Files converted: 1 of 1"},
      {"recursive mirrors the subfolders, skips the hidden one and the linked one",
       {"-i", "@mixed", "--recursive"},
       {"d.psd", "aa/b.psd", "sub/f.psd", "sub/deeper/g.psd"},
       "Files converted: 4 of 4"},
      {"recursive without subfolders puts every output in the folder",
       {"-i", "@mixed", "--recursive", "--no-subfolders"},
       {"d.psd", "b.psd", "f.psd", "g.psd"},
       "Files converted: 4 of 4"},
      {"a folder's files in path order, its subfolders walked depth first",
       {"-i", "@mixed", "--recursive", "--no-subfolders", "--filename-mask=%n%_%filename%.%ext%"},
       {"00001_b.psd", "00002_d.psd", "00003_g.psd", "00004_f.psd"},
       "Files converted: 4 of 4"},
      {"inputs in the order given",
       {"-i", "@one/c.jpe", "@mixed/sub", "@one/a.jpg", "--filename-mask=%n%_%filename%.%ext%"},
       {"00001_c.psd", "00002_f.psd", "00003_a.psd"},
       "Files converted: 3 of 3"},
      {"a folder and a file below it", {"-i", "@mixed/sub", "@mixed/d.jpg"},
       {"f.psd", "d.psd"}, "Files converted: 2 of 2"},
      {"a linked folder named as an input", {"-i", "@mixed/linked"}, {"a.psd", "b.psd", "c.psd"},
       "Files converted: 3 of 3"},
      {"the same file twice converts once", {"-i", "@one/a.jpg", "@one/a.jpg"}, {"a.psd"},
       "Files converted: 1 of 1"},
      {"the same file through a second name converts once",
       {"-i", "@one/a.jpg", "@a-again.jpg"},
       {"a.psd"},
       "Files converted: 1 of 1"},
      {"a file named again through its folder converts once",
       {"-i", "@one/b.JPEG", "@one"},
       {"a.psd", "b.psd", "c.psd"},
       "Files converted: 3 of 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The output folder is emptied before each row, so a row's expected set never includes what an
    // earlier row wrote.
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "@out"});
    const auto r = run(args);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    // The trailing newline makes the match a whole line end, so "Files converted: 3 of 3" cannot
    // match a longer line such as one that adds a skipped count.
    EXPECT_NE(r.out.find(c.converted + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(namesOf(filesBelow(path("out"))), c.outputs);
  }
}

// Without -o each output goes beside its own file, whatever the subfolder.
TEST_F(CommandLineInputs, WithoutAnOutputFolderEachPsdGoesBesideItsPhoto) {
  const auto r = run({"-i", "@mixed", "--recursive"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const char* psd :
       {"mixed/d.psd", "mixed/aa/b.psd", "mixed/sub/f.psd", "mixed/sub/deeper/g.psd"}) {
    EXPECT_TRUE(fs::is_regular_file(path(psd))) << psd;
  }
  // The PSD of mixed/sub/f.jpg lands in mixed/sub itself; no subfolder tree is rebuilt under a
  // photo's own folder.
  EXPECT_FALSE(fs::exists(path("mixed/sub/sub")));
  // The hidden folder is not walked, so its photo gets no PSD beside it.
  EXPECT_FALSE(fs::exists(path("mixed/.hidden/h.psd")));
}

// Two photos whose outputs are one file, however the paths spell it: the
// first writes it, the second fails and names both.
TEST_F(ManyPhotos, ANameMadeTwiceKeepsTheFirstOutputAndFailsTheSecond) {
  // Each pair shares a stem, so p.jpg twice and a.jpg with a.jpeg each map to one PSD name.
  for (const char* name : {"x/p.jpg", "y/p.jpg", "s/a.jpg", "s/a.jpeg", "l/a.jpg", "l/a.jpeg"}) {
    photo(name);
  }
  // "link" points at l from beside it, so link/a.jpeg and l/a.jpg write to the same folder under
  // two spellings.
  fs::create_directory_symlink("l", path("link"));
  fs::create_directory(path("out"));
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string first;   // as the error line names it
    std::string second;
    std::string psd;     // the one output, relative to the temporary folder
  };
  const Case cases[] = {
      {"two folders flattened into one output folder",
       {"-i", "@x", "@y", "--no-subfolders", "-o", "@out"},
       path("x/p.jpg"), path("y/p.jpg"), "out/p.psd"},
      {"a doubled slash, each output beside its photo",
       {"-i", "@s/a.jpg", path("s") + "//a.jpeg"},
       path("s/a.jpg"), path("s") + "//a.jpeg", "s/a.psd"},
      {"a link to the folder, each output beside its photo",
       {"-i", "@l/a.jpg", "@link/a.jpeg"},
       path("l/a.jpg"), path("link/a.jpeg"), "l/a.psd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string alone = path("alone");
    fs::remove_all(alone);
    fs::create_directory(alone);
    // A run of the first photo alone gives the bytes the shared output must hold after the
    // clashing run; c.first is already a full path.
    ASSERT_EQ(run({"-i", c.first, "-o", alone}).status, 0);
    const auto firstPsd = filesBelow(alone);
    ASSERT_EQ(firstPsd.size(), 1u);

    // The error line must start with the second input as given on the command line, doubled slash
    // or link included, and must also name the first.
    const auto r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Files converted: 1 of 2\n"), std::string::npos) << r.out;
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_TRUE(lines[0].starts_with("kelvaro: " + c.second + ": ")) << lines[0];
    EXPECT_NE(lines[0].find(c.first), std::string::npos) << lines[0];
    size_t psds = 0;
    // The folder is the first part of the expected path: "out/p.psd" gives out and "s/a.psd" gives
    // s; only .psd names count because s and l also hold the photos.
    for (const auto& [name, bytes] : filesBelow(path(c.psd.substr(0, c.psd.find('/'))))) {
      psds += name.ends_with(".psd") ? 1 : 0;
    }
    EXPECT_EQ(psds, 1u);
    // Equal bytes show the second photo did not overwrite what the first wrote.
    EXPECT_TRUE(support::readFile(path(c.psd)) == firstPsd.begin()->second);
  }
}

// A name a failed photo never wrote stays free for the next one.
TEST_F(ManyPhotos, ANameAFailedPhotoDidNotWriteStaysFree) {
  // The broken file comes first in the list and fails, so the good y/p.jpg is then free to write
  // p.psd.
  const std::string bad = dir_.write("x/p.jpg", "not a picture");
  photo("y/p.jpg");
  fs::create_directory(path("out"));
  const auto r = run({"-i", "@x", "@y", "--no-subfolders", "-o", "@out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Files converted: 1 of 2\n"), std::string::npos) << r.out;
  EXPECT_EQ(linesOf(r.err).size(), 1u) << r.err;
  EXPECT_TRUE(r.err.starts_with("kelvaro: " + bad + ": ")) << r.err;
  EXPECT_EQ(namesOf(filesBelow(path("out"))), std::set<std::string>{"p.psd"});
}

// A mask that gives every photo one name: the first photo in the list keeps
// it, even when a smaller one behind it is ready first.
TEST_F(ManyPhotos, TheFirstInTheListKeepsANameEveryPhotoMakes) {
  // At 900 x 600 the first photo is far larger than the two made by photo(), so the small ones can
  // finish first when several run at once.
  const std::string large = dir_.write("large.jpg", support::makeJpegBytes(900, 600));
  const std::string small1 = photo("small1.jpg");
  const std::string small2 = photo("small2.jpg");
  fs::create_directory(path("alone"));
  ASSERT_EQ(run({"-i", large, "-o", "@alone", "--filename-mask=same.%ext%"}).status, 0);
  const std::string largePsd = support::readFile(path("alone/same.psd"));
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    const auto r = run({"-i", large, small1, small2, "-o", "@out", "--filename-mask=same.%ext%",
                        std::string("--jobs=") + jobs});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Files converted: 1 of 3\n"), std::string::npos) << r.out;
    const std::vector<std::string> err = linesOf(r.err);
    ASSERT_EQ(err.size(), 2u) << r.err;
    // Error lines must follow the input order, small1 then small2, even with four jobs; each names
    // the large photo that kept the name.
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_TRUE(err[k].starts_with("kelvaro: " + (k == 0 ? small1 : small2) + ": ")) << err[k];
      EXPECT_NE(err[k].find(large), std::string::npos) << err[k];
    }
    const auto outputs = filesBelow(path("out"));
    EXPECT_EQ(namesOf(outputs), std::set<std::string>{"same.psd"});
    EXPECT_TRUE(outputs.count("same.psd") && outputs.at("same.psd") == largePsd);
  }
}

// Rows show three statuses: 0 when every file was converted or skipped, 1 when a file failed, 2
// when an input or option is refused before any conversion.
TEST_F(ManyPhotos, TheExitStatusTellsHowTheRunEnded) {
  photo("good/a.jpg");
  photo("good/b.jpg");
  const std::string bad = dir_.write("good/c.jpg", "plain text, no picture at all");
  photo("lone.jpg");
  fs::create_directory(path("empty"));
  dir_.write("empty/notes.txt", "no photo here");
  dir_.write("empty/picture.png", "\x89PNG\r\n\x1a\n");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string outLine;  // a whole line standard output must hold; none when empty
    std::string errHead;  // the start of the one line on standard error; none when empty
    std::vector<std::string> before = {};  // PSDs in the output folder before the run
  };
  const Case cases[] = {
      {"all converted", {"-i", "@good/a.jpg", "@good/b.jpg"}, 0, "Files converted: 2 of 2", ""},
      {"an existing PSD replaced", {"-i", "@good/a.jpg", "@good/b.jpg"}, 0,
       "Files converted: 2 of 2", "", {"a.psd"}},
      {"an existing PSD skipped", {"-i", "@good/a.jpg", "@good/b.jpg", "--skip-existing"}, 0,
       "Files converted: 1 of 2, 1 skipped: the PSD exists", "", {"a.psd"}},
      {"every PSD there, all skipped", {"-i", "@good/a.jpg", "@good/b.jpg", "--skip-existing"},
       0, "Files converted: 0 of 2, 2 skipped: the PSD exists", "", {"a.psd", "b.psd"}},
      {"skipped, and a failed file still fails the run", {"-i", "@good", "--skip-existing"}, 1,
       "Files converted: 1 of 3, 1 skipped: the PSD exists", "kelvaro: " + bad + ": ",
       {"b.psd"}},
      {"one not a JPEG among good ones",
       {"-i", "@good"},
       1,
       "Files converted: 2 of 3",
       "kelvaro: " + bad + ": "},
      {"quiet, and still the failed file's line", {"-q", "-i", "@good"}, 1, "",
       "kelvaro: " + bad + ": "},
      {"a folder without a photo", {"-i", "@empty"}, 2, "Error: Invalid input folder", ""},
      {"a folder without a photo after a good file",
       {"-i", "@lone.jpg", "@empty"},
       2,
       "Error: Invalid input folder",
       ""},
      {"a missing input after a good file",
       {"-i", "@lone.jpg", "@missing.jpg"},
       2,
       "Error: Invalid input file",
       ""},
      {"an unknown jobs count", {"-i", "@lone.jpg", "--jobs=many"}, 2,
       "Error: Invalid jobs value", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    // An existing PSD holds marker text, so after the run it shows whether the file was replaced
    // or left alone.
    for (const std::string& name : c.before) dir_.write("out/" + name, "an older PSD");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "@out"});
    const auto r = run(args);
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    for (const std::string& name : c.before) {
      // With --skip-existing the marker must survive; otherwise it must have been overwritten,
      // which the failing row also checks for b.psd.
      const bool skipping = std::find(args.begin(), args.end(), "--skip-existing") != args.end();
      EXPECT_EQ(support::readFile(path("out/" + name)) == "an older PSD", skipping) << name;
    }
    const std::vector<std::string> out = linesOf(r.out);
    // An empty expected line means standard output must be empty, as in the quiet row.
    if (c.outLine.empty()) {
      EXPECT_EQ(r.out, "");
    } else {
      EXPECT_NE(std::find(out.begin(), out.end(), c.outLine), out.end()) << r.out;
    }
    // Rows with status 2 expect no standard error at all, so their "Error:" line is looked for on
    // standard output.
    if (c.errHead.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      const std::vector<std::string> err = linesOf(r.err);
      ASSERT_EQ(err.size(), 1u) << r.err;
      EXPECT_TRUE(err[0].starts_with(c.errHead)) << err[0];
    }
    // A refused run writes nothing, even when a good file such as lone.jpg comes before the bad
    // input.
    if (c.status == 2) {
      EXPECT_TRUE(filesBelow(path("out")).empty());
    }
  }
}

// The PSDs of a run hold the same bytes under the same names whether one,
// two or four conversions run at once, and each is what a run of its photo
// alone writes; "%n%" counts the files in the order given.
TEST_F(ManyPhotos, HowManyRunAtOnceNeverChangesANameOrAByte) {
  // The first is the largest, so that the others are ready before it.
  std::vector<std::string> photos = {dir_.write("set/p1.jpg", support::makeJpegBytes(640, 480))};
  for (const char* name : {"set/p2.jpg", "set/p3.jpg", "set/p4.jpg", "set/p5.jpg"}) {
    // The four small photos get distinct sizes from the counter, all smaller than p1.
    photos.push_back(photo(name));
  }
  const std::string mask = "--filename-mask=%filename%_%n%.%ext%";
  std::map<std::string, std::string> first;
  // Each jobs count writes into its own folder, out1, out2 or out4, so runs never see each other's
  // files.
  for (const char* jobs : {"1", "2", "4"}) {
    SCOPED_TRACE(jobs);
    const std::string out = path(std::string("out") + jobs);
    fs::create_directory(out);
    std::vector<std::string> args = {"-i"};
    args.insert(args.end(), photos.begin(), photos.end());
    args.insert(args.end(), {"-o", out, mask, std::string("--jobs=") + jobs});
    const auto r = run(args);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const auto files = filesBelow(out);
    // The jobs=1 run becomes the reference; later runs compare names and bytes at once through map
    // equality.
    if (first.empty()) {
      first = files;
      EXPECT_EQ(namesOf(files), (std::set<std::string>{"p1_00001.psd", "p2_00002.psd",
                                                       "p3_00003.psd", "p4_00004.psd",
                                                       "p5_00005.psd"}));
    } else {
      EXPECT_TRUE(files == first) << "the PSDs differ from those of --jobs=1";
    }
  }
  for (size_t k = 0; k < photos.size(); ++k) {
    const std::string alone = path("alone" + std::to_string(k));
    fs::create_directory(alone);
    // Alone, each photo is number 00001, so names differ from the run's but bytes must match the
    // file of the same stem there.
    ASSERT_EQ(run({"-i", photos[k], "-o", alone, mask}).status, 0);
    const std::string stem = "p" + std::to_string(k + 1);
    const auto files = filesBelow(alone);
    ASSERT_EQ(namesOf(files), std::set<std::string>{stem + "_00001.psd"});
    // Four zeros and one digit give the five-digit counter for positions 1 to 9, enough for the
    // five photos here.
    const std::string inRun = stem + "_0000" + std::to_string(k + 1) + ".psd";
    EXPECT_TRUE(first.count(inRun) && first.at(inRun) == files.begin()->second) << inRun;
  }
}

// A profile's [CLI] section carries --recursive and --jobs like the command
// line does.
TEST_F(ManyPhotos, AProfileSetsRecursiveAndJobs) {
  photo("tree/a.jpg");
  photo("tree/sub/b.jpg");
  struct Case {
    const char* name;
    std::string profile;
    int status;
    std::set<std::string> outputs;
    std::string outLine;
  };
  // Rows show keys read in any letter case, with "=1" or spaces around "=", only under [CLI]; jobs
  // of 65 or 0 are refused with status 2 and no outputs.
  const Case cases[] = {
      {"no batch keys", "[CLI]\n", 0, {"a.psd"}, "Files converted: 1 of 1"},
      {"recursive", "[CLI]\n--recursive\n", 0, {"a.psd", "sub/b.psd"}, "Files converted: 2 of 2"},
      {"recursive in another case, and jobs", "[CLI]\n--RECURSIVE=1\n--jobs = 2\n", 0,
       {"a.psd", "sub/b.psd"}, "Files converted: 2 of 2"},
      {"recursive under another section", "[Other]\n--recursive\n", 0, {"a.psd"},
       "Files converted: 1 of 1"},
      {"jobs out of range", "[CLI]\n--jobs=65\n", 2, {}, "Error: Invalid jobs value"},
      {"jobs zero", "[CLI]\n--jobs=0\n", 2, {}, "Error: Invalid jobs value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The profile is rewritten at the same path for each row, so no row sees an earlier row's
    // keys.
    const std::string profile = dir_.write("profile.ini", c.profile);
    fs::remove_all(path("out"));
    fs::create_directory(path("out"));
    const auto r = run({"-i", "@tree", "-o", "@out", "--profile=" + profile});
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const std::vector<std::string> out = linesOf(r.out);
    // The expected line is found as a whole line, the error line included for refused rows.
    EXPECT_NE(std::find(out.begin(), out.end(), c.outLine), out.end()) << r.out;
    EXPECT_EQ(namesOf(filesBelow(path("out"))), c.outputs);
  }
}

}  // namespace
