/*
 * Tests InputBytes::Read. It reads a regular file whole, and DecodeInput can decode the bytes it
 * returns. It gives nothing for an empty file, a directory, a missing path, a link to a directory,
 * a device or a FIFO.
 */
#include "engine/input_bytes.h"

#include <gtest/gtest.h>

#include "engine/jpeg_fixtures.h"
#include "engine/pipeline.h"
#include "support/fifo.h"
#include "support/temp_dir.h"

namespace kelvaro::engine {
namespace {

TEST(InputBytes, ReadsARegularFileWhole) {
  support::TempDir dir;
  const std::string jpeg = support::makeJpegBytes(10, 10);
  // The name holds spaces and a non-ASCII letter.
  const auto input = InputBytes::Read(dir.write("a b ä.jpg", jpeg));
  ASSERT_TRUE(input);
  EXPECT_EQ(std::string(input->bytes().begin(), input->bytes().end()), jpeg);
  const Bitmap decoded = DecodeInput(*input);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(FreeImage_GetWidth(decoded.get()), 10u);
}

TEST(InputBytes, RefusesWhatIsNoNonEmptyRegularFile) {
  support::TempDir dir;
  const std::string fifo = support::makeFifo(dir.file("fifo.jpg"));
  ASSERT_FALSE(fifo.empty());
  ::symlink(dir.path().c_str(), dir.file("folder-link.jpg").c_str());
  const std::string cases[] = {dir.write("empty.jpg", ""), dir.path(), dir.file("missing.jpg"),
                               dir.file("folder-link.jpg"), "/dev/zero", fifo};
  for (const std::string& path : cases) {
    // Starts true, so a call that never finishes still fails the check below.
    bool read = true;
    // Opening a FIFO for reading waits for a writer, so each read runs inside
    // support::returnsWithoutAWriter, and the test expects it to return true for every path.
    EXPECT_TRUE(support::returnsWithoutAWriter(path, [&] {
      read = InputBytes::Read(path).has_value();
    })) << path;
    EXPECT_FALSE(read) << path;
  }
}

}  // namespace
}  // namespace kelvaro::engine
