// The input file dialog's filter list.
#include <gtest/gtest.h>

#include "desktop/input_filter.h"
#include "engine/formats.h"
#include "engine/input_files.h"

namespace kelvaro::desktop {
namespace {

// The supported entry keeps the accepted order (jpg, jpeg, jpe, jif), while the per-type entry
// lists the same extensions in reverse (jif, jpe, jpeg, jpg). "All Files (*.*)" closes the list.
TEST(InputFileFilter, FollowsTheAcceptedExtensionsInOrder) {
  text::StringTable strings = text::BuildStringTable();
  const auto filter =
      InputFileFilter(strings, engine::AcceptedExtensions(), engine::InputExtensionRegistry());
  EXPECT_EQ(FilterText(filter),
            "All Supported Files|*.jpg;*.jpeg;*.jpe;*.jif|"
            "JPEG File|*.jif;*.jpe;*.jpeg;*.jpg|"
            "All Files (*.*)|*.*");
  EXPECT_EQ(ToolkitFilter(filter, FilterNames::WithPatterns),
            "All Supported Files (*.jpg *.jpeg *.jpe *.jif);;"
            "JPEG File (*.jif *.jpe *.jpeg *.jpg);;"
            "All Files (*.*)");
}

// Extensions are grouped by their description, and the groups come in the order the accepted list
// first reaches them: jpg brings JPEG, then tif brings TIFF, then png brings PNG. Within a group
// the later accepted extension comes first, so jpeg precedes jpg and tiff precedes tif.
TEST(InputFileFilter, OneEntryPerDescriptionWithLaterExtensionsInFront) {
  text::StringTable strings = text::BuildStringTable();
  const engine::InputExtensionRegistryList registry = {
      {"png", "png", "PNG File"}, {"jpg", "jpg", "JPEG File"},
      {"jpeg", "jpg", "JPEG File"}, {"tif", "tiff", "TIFF File"}, {"tiff", "tiff", "TIFF File"}};
  const auto filter = InputFileFilter(strings, {"jpg", "tif", "jpeg", "png", "tiff"}, registry);
  const std::vector<FileFilter> expected = {
      {"All Supported Files", "*.jpg;*.tif;*.jpeg;*.png;*.tiff"},
      {"JPEG File", "*.jpeg;*.jpg"},
      {"TIFF File", "*.tiff;*.tif"},
      {"PNG File", "*.png"},
      {"All Files (*.*)", "*.*"},
  };
  EXPECT_EQ(filter, expected);
}

// With nothing accepted the supported entry is still present, with empty patterns, which shows as
// the empty field between the two bars.
TEST(InputFileFilter, NoAcceptedExtensionsLeaveTheFixedEntries) {
  text::StringTable strings = text::BuildStringTable();
  EXPECT_EQ(FilterText(InputFileFilter(strings, {}, {})),
            "All Supported Files||All Files (*.*)|*.*");
}

}  // namespace
}  // namespace kelvaro::desktop
