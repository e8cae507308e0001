/*
 * Tests FindUserManual's search order. It looks for kelvaro.html beside the program folder first,
 * then under ../share/doc/kelvaro/. With neither present it still returns the first place, and a
 * directory by that name is passed over.
 */
#include "desktop/user_manual.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace kelvaro::desktop {
namespace {

TEST(UserManual, FoundBesideTheProgramThenInTheDocumentationFolder) {
  support::TempDir root("manual");
  const std::string bin = root.path() + "bin/";
  root.write("bin/kelvaro", "program");
  EXPECT_EQ(FindUserManual(bin), bin + "kelvaro.html") << "none: the first place";

  root.write("share/doc/kelvaro/kelvaro.html", "<html>");
  EXPECT_EQ(FindUserManual(bin), bin + "../share/doc/kelvaro/kelvaro.html");

  // Once both exist, the copy beside the program wins.
  root.write("bin/kelvaro.html", "<html>");
  EXPECT_EQ(FindUserManual(bin), bin + "kelvaro.html");
}

TEST(UserManual, AFolderOfThatNameIsNoManual) {
  support::TempDir root("manual");
  const std::string bin = root.path() + "bin/";
  root.write("bin/kelvaro.html/inside", "x");
  root.write("share/doc/kelvaro/kelvaro.html", "<html>");
  EXPECT_EQ(FindUserManual(bin), bin + "../share/doc/kelvaro/kelvaro.html");
}

}  // namespace
}  // namespace kelvaro::desktop
