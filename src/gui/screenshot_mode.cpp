#include "gui/command_handlers.h"
#include "gui/front_end.h"

namespace kelvaro::gui {

// The screenshot mode is not part of the program yet: it writes nothing.
void makeScreenshots(const ProgramInfo&, const std::string&) {}

}  // namespace kelvaro::gui
