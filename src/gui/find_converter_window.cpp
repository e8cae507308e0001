/*
 * Builds the fixed-size Find a File Converter dialog, with two extension fields and a Search
 * button, and handles Search. The two field texts go to ConverterSearchPath. A result becomes a
 * vendor address that is opened, and the dialog is accepted. No result shows a warning through the
 * shared dialogs, and the window stays open.
 */
#include "gui/find_converter_window.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "desktop/converter_search.h"
#include "desktop/front_end.h"
#include "desktop/mnemonics.h"
#include "desktop/vendor_addresses.h"
#include "gui/open_document.h"

namespace kelvaro::gui {

FindConverterWindow::FindConverterWindow(desktop::FrontEnd& frontEnd, desktop::Dialogs& dialogs,
                                         QWidget* parent)
    : QDialog(parent), frontEnd_(frontEnd), dialogs_(dialogs) {
  const auto text = [&frontEnd](const char* key) {
    return QString::fromStdString(frontEnd.strings.LocalizedString("Custom-Converter", key));
  };
  setWindowTitle(text("Title"));
  // A title bar with a close box only: no size, minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(370, 60);
  setModal(true);

  // Mnemonics on the labels (each leading to its field) and the button.
  const std::vector<std::string> captions = desktop::WithMnemonics(
      {text("From").toStdString(), text("To").toStdString(), text("Search").toStdString()});
  auto* fromLabel = new QLabel(QString::fromStdString(captions[0]), this);
  fromLabel->setGeometry(10, 23, 40, 20);
  from_ = new QLineEdit(this);
  from_->setGeometry(50, 20, 80, 20);
  auto* toLabel = new QLabel(QString::fromStdString(captions[1]), this);
  toLabel->setGeometry(150, 23, 30, 20);
  to_ = new QLineEdit(this);
  to_->setGeometry(180, 20, 80, 20);
  // With setBuddy, a label's mnemonic moves the focus to its field.
  fromLabel->setBuddy(from_);
  toLabel->setBuddy(to_);
  from_->setAccessibleName(QString::fromStdString(desktop::PlainCaption(captions[0])));
  to_->setAccessibleName(QString::fromStdString(desktop::PlainCaption(captions[1])));
  search_ = new QPushButton(QString::fromStdString(captions[2]), this);
  search_->setGeometry(280, 18, 80, 25);
  // Enter anywhere in the window presses Search; Escape closes (QDialog).
  search_->setDefault(true);
  connect(search_, &QPushButton::clicked, this, &FindConverterWindow::search);
  // The From field takes the focus first, so typing starts there.
  from_->setFocus();
}

void FindConverterWindow::search() {
  const std::optional<std::string> path =
      desktop::ConverterSearchPath(from_->text().toStdString(), to_->text().toStdString());
  if (!path) {
    dialogs_.showMessage(desktop::BoxIcon::Warning,
                         frontEnd_.strings.LocalizedString("Msg", "Warning"),
                         frontEnd_.strings.LocalizedString("Msg", "Empty extensions"));
    // Returns without accept, so exec keeps running and both fields keep their text.
    return;
  }
  // The window is hidden before the address is opened, so it is off screen while the system's open
  // action runs; accept then ends exec.
  hide();
  OpenDocument(desktop::VendorAddress(*path));
  accept();
}

}  // namespace kelvaro::gui
