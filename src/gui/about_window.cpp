#include "gui/about_window.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "desktop/front_end.h"
#include "desktop/mnemonics.h"
#include "desktop/vendor_addresses.h"
#include "gui/open_document.h"
#include "gui/qt_pictures.h"

namespace kelvaro::gui {

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 240;

QString fromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A link in its palette's link colour (blue in a light palette, a light
// blue in a dark one), written again whenever the palette changes: rich
// text would otherwise keep the colour it was first laid out with.
class LinkLabel : public QLabel {
 public:
  LinkLabel(QWidget* parent, const QString& text, const QString& target)
      : QLabel(parent), text_(text), target_(target) {
    setTextFormat(Qt::RichText);
    write();
  }

 protected:
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) write();
  }

 private:
  void write() {
    setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                .arg(target_.toHtmlEscaped(), palette().color(QPalette::Link).name(),
                     text_.toHtmlEscaped()));
  }

  QString text_;
  QString target_;
};

// A link that hands its target to the system's open action; the window
// stays open. The keyboard reaches it too.
QLabel* makeLink(QWidget* parent, const QString& text, const std::string& target) {
  auto* link = new LinkLabel(parent, text, QString::fromStdString(target));
  link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  link->setCursor(Qt::PointingHandCursor);
  QObject::connect(link, &QLabel::linkActivated, link,
                   [](const QString& href) { OpenDocument(href.toStdString()); });
  return link;
}

QLabel* makeLine(QWidget* parent, const QString& text, int x, int y, int width,
                 Qt::Alignment alignment) {
  auto* line = new QLabel(text, parent);
  line->setGeometry(x, y, width, 20);
  line->setAlignment(alignment | Qt::AlignVCenter);
  return line;
}

}  // namespace

AboutWindow::AboutWindow(desktop::FrontEnd& frontEnd, QWidget* parent) : QDialog(parent) {
  const auto text = [&frontEnd](const char* key) {
    return QString::fromStdString(frontEnd.strings.LocalizedString("About", key));
  };
  setWindowTitle(text("Title"));
  // A title bar with a close box only: no size, minimise or maximise box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kWidth, kHeight);
  setModal(true);

  banner_ = new QLabel(this);
  banner_->setGeometry(0, 0, kWidth, 40);
  // On a screen that scales, the banner drawn at twice the size: the one of
  // window pixels would be enlarged and blurred.
  const desktop::ImageStore& images = frontEnd.images;
  const bool large = devicePixelRatioF() > 1 && !images.largeAboutBanner.empty();
  const desktop::Picture& banner = large ? images.largeAboutBanner : images.aboutBanner;
  QPixmap bannerPixmap = ToPixmap(banner);
  if (!bannerPixmap.isNull()) bannerPixmap.setDevicePixelRatio(banner.width / double{kWidth});
  banner_->setPixmap(bannerPixmap);

  auto* panel = new QFrame(this);
  panel->setGeometry(0, 40, kWidth, 150);
  panel->setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  panel->lower();

  makeLine(this, QString::fromStdString(frontEnd.program.title), 20, 50, 320, Qt::AlignHCenter);
  makeLine(this, fromView(desktop::kMakerNotice), 20, 70, 320, Qt::AlignHCenter);
  makeLine(this, text("Website"), 80, 100, 60, Qt::AlignLeft);
  makeLine(this, text("Email"), 80, 120, 50, Qt::AlignLeft);
  webLink_ =
      makeLink(this, fromView(desktop::kVendorWebSite), std::string(desktop::kVendorWebSite));
  webLink_->setGeometry(140, 100, 215, 20);
  emailLink_ = makeLink(this, fromView(desktop::kSupportEmail),
                        "mailto:" + std::string(desktop::kSupportEmail));
  emailLink_->setGeometry(140, 120, 215, 20);

  ok_ = new QPushButton(QString::fromStdString(desktop::WithMnemonics(
                            {frontEnd.strings.LocalizedString("Dialog", "OK")})[0]),
                        this);
  ok_->setGeometry(140, 200, 80, 25);
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

// Enter and Escape both act as OK, wherever the focus is.
void AboutWindow::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
      accept();
      return;
    default:
      QDialog::keyPressEvent(event);
  }
}

void CentreOnParent(QDialog& dialog) {
  const QWidget* parent = dialog.parentWidget();
  if (!parent) return;
  const QRect frame = parent->frameGeometry();
  dialog.move(frame.center().x() - dialog.width() / 2, frame.center().y() - dialog.height() / 2);
}

}  // namespace kelvaro::gui
