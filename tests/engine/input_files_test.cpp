/*
 * Tests the list of accepted extensions and the check that accepts a path by its name's last
 * extension.
 */
#include "engine/input_files.h"

#include <gtest/gtest.h>

#include "engine/batch_inputs.h"

namespace kelvaro::engine {
namespace {

TEST(AcceptedExtensions, AreTheJpegGroupInRegistryOrder) {
  EXPECT_EQ(AcceptedExtensions(), (std::vector<std::string>{"jpg", "jpeg", "jpe", "jif"}));
}

// The extension after the last dot of the name, in any letter case.
TEST(HasAcceptedExtension, IsTheNamesLastExtensionInAnyLetterCase) {
  struct Case {
    const char* path;
    bool accepted;
  };
  const Case cases[] = {
      {"/p/a.jpg", true},          {"/p/b.JPEG", true},          {"/p/c.Jpe", true},
      {"/p/d.jif", true},          {"/p/e.png", false},          {"/p/photo.jpg.png", false},
      {"/p/noextension", false},   {"/p/dot.in.folder/name", false},
      {"/p/trailingdot.", false},  {"relative.jpg", true},
  };
  // Only the part after the name's last dot counts: "photo.jpg.png" is refused, a trailing dot
  // leaves no extension, and a dot in a folder name is ignored.
  for (const Case& c : cases) EXPECT_EQ(HasAcceptedExtension(c.path), c.accepted) << c.path;
}

}  // namespace
}  // namespace kelvaro::engine
