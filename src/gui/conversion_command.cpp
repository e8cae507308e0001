#include "gui/conversion_command.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "desktop/conversion_checks.h"
#include "desktop/existing_psds.h"
#include "gui/command_handlers.h"
#include "gui/main_window.h"
#include "gui/progress_dialog.h"

namespace kelvaro::gui {

void startConversion(MainWindow& window, const StepObserver& observer) {
  if (window.converting()) return;
  desktop::FrontEnd& frontEnd = window.frontEnd();
  // The path in the field is what the user means to convert, typed or not
  // yet taken: taken first, it also gives the default output folder before
  // the checks read the folder list. A path that gives nothing stops here,
  // with the reason in the status bar, rather than running the list without it.
  if (!window.takeTypedInputPath()) return;
  desktop::ConvertForm form;
  form.outputFolderText = window.outputFolderList()->currentText().toStdString();
  const QVariant format = window.outputFormatList()->currentData();
  form.formatIndex = format.isValid() ? format.toInt() : -1;

  window.setStatusText(frontEnd.strings.LocalizedString("General", "Preparing"));
  // The font lives as long as the run, which may end after the dialog.
  desktop::PreparedConversion prepared = desktop::PrepareConversion(
      form, frontEnd.settings, frontEnd.job, frontEnd.inputList, frontEnd.strings);
  if (prepared.recentFoldersChanged) window.fillOutputFolderList();
  if (prepared.warning) {
    window.setStatusText(prepared.status);
    window.dialogs().showMessage(desktop::BoxIcon::Warning,
                                 frontEnd.strings.LocalizedString("Msg", "Warning"),
                                 prepared.warning->text);
    return;
  }
  // Before anything is replaced, the user may keep what exists. The list
  // asked about is the list that runs: paths handed in meanwhile wait.
  const ConvertingScope converting(window);
  const desktop::ExistingPsdDecision existing =
      desktop::DecideExistingPsds(frontEnd.settings, frontEnd.job, frontEnd.inputList,
                                  frontEnd.strings, window.dialogs());
  if (!existing.run || window.endingSession()) {
    window.setStatusText(frontEnd.strings.LocalizedString("General", "Ready"));
    return;
  }
  window.setStatusText(prepared.status);
  RunProgressDialog(window, std::move(prepared.font), observer, existing.skipExisting);
}

void startConversion(MainWindow& window) { startConversion(window, {}); }

}  // namespace kelvaro::gui
