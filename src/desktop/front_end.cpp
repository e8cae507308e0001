/*
 * Fills a FrontEnd with the program info, the built-in strings, icon tables and their built-in
 * images, and the default theme folders, then builds the format registries.
 */
#include "desktop/front_end.h"

#include "engine/formats.h"

namespace kelvaro::desktop {

void PrepareFrontEnd(FrontEnd& frontEnd, const ProgramInfo& program) {
  frontEnd.program = program;
  frontEnd.strings = text::BuildStringTable();
  frontEnd.icons = MakeIconTables();
  // The icon tables must be made first, since the built-in images fill slots by walking them.
  LoadBuiltInImages(frontEnd.icons, frontEnd.images);
  frontEnd.themeFolders = DefaultThemeFolders(program.folder);
  engine::BuildRegistries();
}

}  // namespace kelvaro::desktop
