#pragma once
// The About window: the banner, the program's title and the maker's notice,
// the web and e-mail addresses as links, and OK. Modal over the main window.
#include <QtWidgets/QDialog>

class QLabel;
class QPushButton;

namespace kelvaro::desktop {
struct FrontEnd;
}

namespace kelvaro::gui {

class AboutWindow : public QDialog {
  Q_OBJECT

 public:
  AboutWindow(desktop::FrontEnd& frontEnd, QWidget* parent);

  QLabel* banner() const { return banner_; }
  QLabel* webLink() const { return webLink_; }
  QLabel* emailLink() const { return emailLink_; }
  QPushButton* okButton() const { return ok_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* banner_ = nullptr;
  QLabel* webLink_ = nullptr;
  QLabel* emailLink_ = nullptr;
  QPushButton* ok_ = nullptr;
};

// Places a dialog of its fixed size centred on the parent's frame.
void CentreOnParent(QDialog& dialog);

}  // namespace kelvaro::gui
