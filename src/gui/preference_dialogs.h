#pragma once
// The toolkit's colour, font, file and question dialogs for the preferences
// window.
#include "prefs/dialogs.h"

class QWidget;

namespace kelvaro::gui {

class SystemPreferenceDialogs : public prefs::Dialogs {
 public:
  explicit SystemPreferenceDialogs(QWidget* parent) : parent_(parent) {}

  std::optional<uint32_t> chooseColor(uint32_t initial) override;
  // Without the effects box; the toolkit's font dialog offers no colour.
  std::optional<prefs::FontChoice> chooseFont(const std::string& name, int size) override;
  std::string chooseFile(const std::string& title, const std::string& initialPath,
                         std::span<const prefs::FileFilter> filters) override;
  bool askYesNo(const std::string& title, const std::string& question) override;

 private:
  QWidget* parent_;
};

// One entry of the file dialog's type list as the toolkit writes it:
// "JPEG File (*.jpg *.jpeg)"; the dialog hides the bracketed patterns.
std::string QtFilterEntry(const prefs::FileFilter& filter);

}  // namespace kelvaro::gui
