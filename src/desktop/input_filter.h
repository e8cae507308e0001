#pragma once
// The filter list of the input file dialog, built from the accepted
// extensions and their descriptions.
#include <string>
#include <vector>

#include "desktop/file_filter.h"
#include "engine/formats.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

// "All Supported Files" with every accepted extension in list order; one
// entry per description, each further extension of it put in front of those
// already collected; "All Files (*.*)" last.
std::vector<FileFilter> InputFileFilter(text::StringTable& strings,
                                        const std::vector<std::string>& extensions,
                                        const engine::InputExtensionRegistryList& registry);

}  // namespace kelvaro::desktop
