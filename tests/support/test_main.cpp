// Every test program starts here: the user's real configuration, state and
// runtime folders are replaced by fresh temporary ones before any test runs.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/temp_dir.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  static support::TempDir config("config");
  static support::TempDir runtime("runtime");
  static support::TempDir state("state");
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  setenv("XDG_STATE_HOME", state.path().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
  setenv("HOME", config.path().c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
