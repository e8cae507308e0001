#pragma once
// The status bar's text: a message too long for the bar ends in "…" and
// shows whole as its tooltip (and to a screen reader), instead of being cut
// off without a sign.
#include <QtWidgets/QLabel>

namespace kelvaro::gui {

class StatusLine : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLine(QWidget* parent = nullptr);

  void setMessage(const QString& message);
  const QString& message() const { return message_; }

  QSize minimumSizeHint() const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void fit();

  QString message_;
};

}  // namespace kelvaro::gui
