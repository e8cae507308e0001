// The seam between the program and its window module: console runs never
// map Qt, window modes find the module or say why not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/window_loader.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace kelvaro {
namespace {

using support::runKelvaro;

// The shared objects the dynamic loader reported loading during a run.
std::string loadedLibraries(const support::ProgramResult& r) {
  std::string libraries;
  size_t at = 0;
  while ((at = r.err.find("calling init: ", at)) != std::string::npos) {
    const size_t end = r.err.find('\n', at);
    libraries += r.err.substr(at + 14, end - at - 14) + "\n";
    at = end;
  }
  return libraries;
}

TEST(WindowSeam, ConsoleRunsMapNoQtLibrary) {
  support::TempDir dir("seam");
  const std::string photo = dir.write("photo.jpg", "\xFF\xD8\xFF not a picture");
  // The photo fails (status 1), help and version end with 0, option errors with 2.
  const std::vector<std::pair<std::vector<std::string>, int>> runs = {
      {{"-i", photo, "-o", dir.path()}, 1}, {{"-h"}, 0}, {{"-V"}, 0}, {{"-i"}, 2},
      {{"--width", "5"}, 2}};
  for (const auto& [args, status] : runs) {
    const auto r = runKelvaro(args, {{"LD_DEBUG", "libs"}}, "", 60);
    const std::string libraries = loadedLibraries(r);
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_EQ(r.status, status);
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << "no loader trace: " << r.err;
    EXPECT_EQ(libraries.find("Qt"), std::string::npos) << libraries;
    EXPECT_EQ(libraries.find("kelvaro_window"), std::string::npos) << libraries;
  }
}

TEST(WindowSeam, AWindowModeLoadsTheModuleAndQt) {
  // The control of the test above: without a display the module still
  // loads (with Qt) and then says it cannot open a window.
  const auto r = runKelvaro({"-q"}, {{"LD_DEBUG", "libs"}, {"DISPLAY", ""},
                                      {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}},
                            "", 60);
  const std::string libraries = loadedLibraries(r);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(libraries.find("libkelvaro_window.so"), std::string::npos) << libraries;
  EXPECT_NE(libraries.find("libQt6Widgets.so"), std::string::npos) << libraries;
}

// A window that did not open is no success: status 2, as for a start that
// was refused.
TEST(WindowSeam, WindowModesWithoutADisplaySaySoAndEndWithStatusTwo) {
  const std::vector<std::vector<std::string>> modes = {{}, {"-q"}, {"photo.jpg", "-v"}, {"-U"}};
  for (const auto& args : modes) {
    const auto r = runKelvaro(
        args, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}, "", 60);
    SCOPED_TRACE(::testing::PrintToString(args));
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "kelvaro: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY "
              "is set)\n");
  }
}

// A display that is named but cannot be opened used to abort inside the
// toolkit (status 134): now the program finds out first and says so.
TEST(WindowSeam, ADisplayThatCannotBeOpenedIsOneLineOnStandardErrorAndStatusTwo) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> env;
    const char* says;
  };
  const Case cases[] = {
      {"an X display with no server", {{"DISPLAY", ":77"}, {"WAYLAND_DISPLAY", ""},
                                       {"QT_QPA_PLATFORM", ""}}, "xcb: "},
      {"only WAYLAND_DISPLAY, no compositor", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-77"},
                                               {"QT_QPA_PLATFORM", ""}}, "wayland: "},
      {"a Wayland session", {{"DISPLAY", ":77"}, {"WAYLAND_DISPLAY", ""},
                              {"XDG_SESSION_TYPE", "wayland"}, {"QT_QPA_PLATFORM", ""}},
       "wayland: "},
      {"QT_QPA_PLATFORM=wayland", {{"DISPLAY", ":77"}, {"WAYLAND_DISPLAY", "wayland-77"},
                                   {"QT_QPA_PLATFORM", "wayland"}}, "wayland: "},
      {"Wayland then X11, neither there", {{"DISPLAY", ":77"}, {"WAYLAND_DISPLAY", "wayland-77"},
                                           {"QT_QPA_PLATFORM", ""}}, "wayland: "},
      {"a platform with no plugin", {{"QT_QPA_PLATFORM", "nosuchplatform"}},
       "nosuchplatform: the toolkit's plugin for nosuchplatform is not installed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"-U"}}) {
      const auto r = runKelvaro(args, c.env, "", 60);
      EXPECT_FALSE(r.timedOut);
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(r.err.starts_with("kelvaro: no display can be opened for the window (")) << r.err;
      EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
}

// Where Wayland is asked for first and cannot open, the next platform of the
// list opens the window.
TEST(WindowSeam, TheNextPlatformOfTheListOpensWhenTheFirstCannot) {
  support::TempDir shots("shots");
  const auto r = runKelvaro({"-T", shots.path()},
                            {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-77"},
                             {"QT_QPA_PLATFORM", "wayland;offscreen"}},
                            "", 60);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("no display"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::exists(shots.file("kelvaro1.jpg")));
}

TEST(WindowSeam, AMissingModuleIsOneLineOnStandardErrorAndStatusTwo) {
  // The program alone in a folder of its own, without its module.
  support::TempDir dir("alone");
  const std::string copy = dir.file("kelvaro");
  std::filesystem::copy_file(KELVARO_BINARY, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  const auto r = support::runProgram(copy, {}, {}, "", 60);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("kelvaro: the window cannot open, its module libkelvaro_window.so is "
                        "missing:\n  " + dir.path() + "libkelvaro_window.so: cannot open",
                        0),
            0u)
      << r.err;
  EXPECT_NE(r.err.find(dir.path() + "../lib/kelvaro/libkelvaro_window.so"), std::string::npos);

  // The console still works without it.
  const auto version = support::runProgram(copy, {"-v"}, {}, "", 60);
  EXPECT_EQ(version.out, "2.9\n");
}

TEST(WindowSeam, TheModuleIsLookedForBesideTheProgramThenInItsLibFolder) {
  EXPECT_EQ(app::WindowModuleCandidates("/usr/bin/"),
            (std::vector<std::string>{"/usr/bin/libkelvaro_window.so",
                                      "/usr/bin/../lib/kelvaro/libkelvaro_window.so"}));
}

}  // namespace
}  // namespace kelvaro
