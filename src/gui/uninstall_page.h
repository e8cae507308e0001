#pragma once
// The small page "-U" shows: a ticked box to visit the vendor's uninstall
// centre and a Next button.
#include <memory>

#include <QtWidgets/QWidget>

#include "text/string_table.h"

class QCheckBox;
class QPushButton;

namespace kelvaro::gui {

class UninstallPage : public QWidget {
  Q_OBJECT

 public:
  explicit UninstallPage(text::StringTable& strings);

  QCheckBox* visitBox() const { return visit_; }
  QPushButton* nextButton() const { return next_; }

 private:
  QCheckBox* visit_;
  QPushButton* next_;
};

// Builds the page and shows it centred with the keyboard focus; the event
// loop then runs until Next or the close box closes it. Next with the box
// ticked opens the uninstall centre's page first.
std::unique_ptr<UninstallPage> ShowUninstallPage(text::StringTable& strings);

}  // namespace kelvaro::gui
