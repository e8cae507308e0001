/*
 * These tests tie together the conversions between local paths and the text forms they travel in:
 * file addresses, typed or pasted lines, text/uri-list and the clipboard. FileUrl and FileUrlPath
 * are checked as a pair, so any name must come back byte for byte from its address. PathsFromText
 * and TypedPath take a home folder for a leading tilde. PathsForClipboard is judged by whether
 * PathsFromText and PathsFromUriList read its two forms back to the same paths.
 */
#include "desktop/path_text.h"

#include <gtest/gtest.h>

namespace kelvaro::desktop {
namespace {

// The scheme is matched without regard to case. An empty host or "localhost" means this machine,
// and any other host gives nullopt. Percent escapes become raw bytes whether or not they form
// UTF-8, while an invalid escape such as "%zz" or a trailing "%" stays as written.
TEST(PathText, FileAddressesDecodeToTheBytesOfTheName) {
  struct Case {
    const char* url;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///home/u/a%20b.jpg", "/home/u/a b.jpg"},
      {"FILE:///a.jpg", "/a.jpg"},
      {"file://localhost/a.jpg", "/a.jpg"},
      {"file:/a.jpg", "/a.jpg"},
      {"file:///caf%C3%A9/%E9.jpg", "/caf\xC3\xA9/\xE9.jpg"},
      {"file:///100%25/%zz.jpg", "/100%/%zz.jpg"},
      {"file:///a%00.jpg", std::string("/a\0.jpg", 7)},  // the list refuses it
      {"file:///50%", "/50%"},
      {"file://server/share/a.jpg", std::nullopt},
      {"https://www.vistrane.example/a.jpg", std::nullopt},
      {"file:relative.jpg", std::nullopt},
      {"/plain/path.jpg", std::nullopt},
  };
  // Streaming the address names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(FileUrlPath(c.url), c.path) << c.url;
}

// The round trip has to hold for a space, '#', '?', '%', a newline and non-UTF-8 bytes, so FileUrl
// must escape each of them.
TEST(PathText, AnyNameSurvivesTheTripThroughItsAddress) {
  for (const std::string& path :
       {std::string("/photos/a b#1?.jpg"), std::string("/\xE9t\xE9/100%.jpg"),
        std::string("/line\nbreak.jpg"), std::string("/caf\xC3\xA9.jpg")}) {
    EXPECT_EQ(FileUrlPath(FileUrl(path)), path);
  }
  // FileUrl keeps the slashes and writes escapes in upper-case hex.
  EXPECT_EQ(FileUrl("/a b/\xE9.jpg"), "file:///a%20b/%E9.jpg");
}

// Text is split at "\n", "\r\n" or a lone "\r". Each line is trimmed, blank lines are dropped and
// file addresses are decoded. A leading "~" or "~/" takes the home folder, while "~user" stays as
// typed.
TEST(PathText, TypedAndPastedLinesAreEachOnePath) {
  struct Case {
    const char* text;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"/a.jpg", {"/a.jpg"}},
      {"  /a.jpg \t", {"/a.jpg"}},
      {"/a.jpg\n/b.jpg\n", {"/a.jpg", "/b.jpg"}},
      {"/a.jpg\r\n\r\n  \r\n/b c.jpg", {"/a.jpg", "/b c.jpg"}},
      {"/a.jpg\r/b.jpg", {"/a.jpg", "/b.jpg"}},
      {"file:///x/a%20b.jpg\n~/photos/\n~", {"/x/a b.jpg", "/home/u/photos/", "/home/u"}},
      {"~user/a.jpg", {"~user/a.jpg"}},
      {"", {}},
  };
  // The home here ends in a slash, yet "~/photos/" gives no doubled slash and a bare "~" gives
  // "/home/u".
  for (const Case& c : cases) EXPECT_EQ(PathsFromText(c.text, "/home/u/"), c.paths) << c.text;
  EXPECT_EQ(TypedPath(" ~/a.jpg ", "/home/u"), "/home/u/a.jpg");
  // With no home folder known, the tilde is kept.
  EXPECT_EQ(TypedPath("~/a.jpg", ""), "~/a.jpg");
}

// Comment lines, addresses of other schemes and blank lines are dropped.
TEST(PathText, AUriListGivesItsLocalFiles) {
  EXPECT_EQ(PathsFromUriList("# a comment\r\nfile:///a.jpg\r\nhttps://x.example/b.jpg\r\n"
                             "file:///c%20d.jpg\r\n\r\n"),
            (std::vector<std::string>{"/a.jpg", "/c d.jpg"}));
}

TEST(PathText, CopiedPathsPasteBackToTheSameBytes) {
  const std::vector<std::string> paths = {"/photos/a.jpg", "/photos/\xE9t\xE9.jpg"};
  const ClipboardPaths clip = PathsForClipboard(paths);
  // A name that is no UTF-8 goes as its address, which every program can
  // take as text; the rest as written.
  EXPECT_EQ(clip.text, "/photos/a.jpg\nfile:///photos/%E9t%E9.jpg\n");
  EXPECT_EQ(clip.uriList, "file:///photos/a.jpg\r\nfile:///photos/%E9t%E9.jpg\r\n");
  // The text carries no tilde, so the home folder given plays no part.
  EXPECT_EQ(PathsFromText(clip.text, "/home/u"), paths);
  EXPECT_EQ(PathsFromUriList(clip.uriList), paths);
}

}  // namespace
}  // namespace kelvaro::desktop
