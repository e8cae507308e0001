#pragma once
// Convert with another converter in place of ConvertFile (tests);
// startConversion(window) is this with ConvertFile.
#include "engine/worker.h"

namespace kelvaro::gui {

class MainWindow;

void startConversion(MainWindow& window, const engine::FileConverter& convert);

}  // namespace kelvaro::gui
