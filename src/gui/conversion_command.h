#pragma once
// Convert with its message boxes answered by dialogs and, for tests, another
// converter in place of ConvertFile. startConversion(window) is this with
// the toolkit's boxes and ConvertFile.
#include "engine/worker.h"
#include "gui/conversion_dialogs.h"

namespace kelvaro::gui {

class MainWindow;

void startConversion(MainWindow& window, ConversionDialogs& dialogs,
                     const engine::FileConverter& convert);

}  // namespace kelvaro::gui
