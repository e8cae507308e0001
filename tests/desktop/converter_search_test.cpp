/*
 * Tests ConverterSearchPath, which builds "/find/<from>-<to>/". The from-field is cut to 12
 * characters, then everything except Latin letters and digits is dropped and letters are
 * lowercased. Either field ending up empty gives nullopt.
 */
#include "desktop/converter_search.h"

#include <gtest/gtest.h>

namespace kelvaro::desktop {
namespace {

TEST(ConverterSearch, SanitisesBothFields) {
  struct Case {
    std::string_view from;
    std::string_view to;
    // nullopt means no search path can be built.
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"CDR", "Jpg", "/find/cdr-jpg/"},
      {"j.p.g", "PSD", "/find/jpg-psd/"},
      {"x-y z", "png", "/find/xyz-png/"},
      {"abcdefghijklmno", "tif", "/find/abcdefghijkl-tif/"},
      // Cut to 12 characters before the symbols go.
      {"a.b.c.d.e.f.g.h", "mp3", "/find/abcdef-mp3/"},
      {" .tar.gz ", "7z", "/find/targz-7z/"},
      // Only Latin letters and digits stay.
      {"ÉPS", "jpg", "/find/ps-jpg/"},
      {"*.*", "jpg", std::nullopt},
      {"jpg", "", std::nullopt},
      {"", "", std::nullopt},
      {"файл", "jpg", std::nullopt},
      {"...", "---", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " / " + std::string(c.to));
    EXPECT_EQ(ConverterSearchPath(c.from, c.to), c.path);
  }
}

}  // namespace
}  // namespace kelvaro::desktop
