#pragma once
// Answers the modal windows a test makes the program open: each new modal
// window, in the order they appear, goes to the next handler given. Message
// boxes are written down (icon, title, text, buttons, the preset one and the
// window they open over) and answered with a button.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace support {

struct SeenBox {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::string title;
  std::string text;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton preset = QMessageBox::NoButton;
  QWidget* parent = nullptr;
};

class ModalAnswers {
 public:
  ModalAnswers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
    timer_.start();
  }

  // The next modal window goes to handler.
  void then(std::function<void(QWidget*)> handler) { handlers_.push_back(std::move(handler)); }

  // The next modal window is a message box: note it and press button.
  void answerBox(QMessageBox::StandardButton button) {
    then([this, button](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box) {
        unexpected_.push_back(modal->windowTitle().toStdString());
        modal->close();
        return;
      }
      boxes.push_back({box->icon(), box->windowTitle().toStdString(), box->text().toStdString(),
                       box->standardButtons(), box->standardButton(box->defaultButton()),
                       box->parentWidget()});
      box->done(button);
    });
  }

  std::vector<SeenBox> boxes;
  // Modal windows that came when no handler was left, or not as expected.
  const std::vector<std::string>& unexpected() const { return unexpected_; }
  size_t pending() const { return handlers_.size(); }

 private:
  void look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == last_ || !modal->isVisible()) return;
    last_ = modal;
    if (handlers_.empty()) {
      unexpected_.push_back(modal->windowTitle().toStdString());
      modal->close();
      return;
    }
    auto handler = std::move(handlers_.front());
    handlers_.pop_front();
    handler(modal);
  }

  QTimer timer_;
  QPointer<QWidget> last_;
  std::deque<std::function<void(QWidget*)>> handlers_;
  std::vector<std::string> unexpected_;
};

}  // namespace support
