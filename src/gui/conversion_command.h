#pragma once
// Convert with an observer of the run's step boundaries (tests);
// startConversion(window) is this without one.
#include "gui/progress_dialog.h"

namespace kelvaro::gui {

class MainWindow;

void startConversion(MainWindow& window, const StepObserver& observer);

}  // namespace kelvaro::gui
