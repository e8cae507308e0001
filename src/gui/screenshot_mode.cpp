// The "-T FOLDER" mode: the main window with sample content, photographed as
// it shows on screen and saved as two JPEG pictures for the vendor's pages.
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "desktop/screenshot_rules.h"
#include "desktop/vendor_addresses.h"
#include "engine/formats.h"
#include "gui/command_handlers.h"
#include "gui/main_window.h"
#include "gui/qt_pictures.h"
#include "platform/jpeg_file.h"
#include "platform/random.h"

namespace kelvaro::gui {

namespace {

// The window as it shows on screen, with the frame and title bar that a
// window manager draws; where the screen cannot be read (Wayland, no
// display), the window's own drawing of its client area.
QImage captureWindow(MainWindow& window) {
  const QRect frame = window.frameGeometry();
  QPixmap shot;
  if (QScreen* screen = window.screen()) {
    shot = screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
  }
  if (shot.isNull()) shot = window.grab();
  return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

// The vendor's web address in black, Tahoma 8 points (or what fontconfig
// gives for it), near the bottom right corner.
void drawWebAddress(QImage& picture) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  font.setStyleStrategy(QFont::PreferQuality);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(Qt::black);
  const QString address =
      QString::fromUtf8(desktop::kVendorWebSite.data(),
                       static_cast<qsizetype>(desktop::kVendorWebSite.size()));
  const QFontMetrics metrics = painter.fontMetrics();
  const int textWidth = metrics.horizontalAdvance(address);
  const desktop::TextOrigin origin =
      desktop::AddressTextOrigin(picture.width(), picture.height(), textWidth);
  painter.drawText(QRect(origin.x, origin.y, textWidth, metrics.height()),
                   Qt::AlignLeft | Qt::AlignTop, address);
}

// A picture that cannot be saved is skipped without a word.
void saveJpeg(const QImage& picture, const std::string& path) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  platform::WriteJpegFile(path, rgb.constBits(), rgb.width(), rgb.height(),
                          static_cast<size_t>(rgb.bytesPerLine()), desktop::kScreenshotQuality);
}

std::vector<engine::BatchFile> pickSampleInputs() {
  const auto& formats = engine::InputFormatList();
  const size_t pick =
      formats.empty()
          ? 0
          : static_cast<size_t>(platform::RandomInt(0, static_cast<int32_t>(formats.size()) - 1));
  return desktop::SampleInputFiles(formats, pick);
}

}  // namespace

void makeScreenshots(const desktop::ProgramInfo& program, const std::string& given) {
  const std::optional<std::string> folder = desktop::ScreenshotFolder(given, program.folder);
  if (!folder) return;

  // The console's defaults, the built-in pictures and the theme: no
  // configuration file is read or written in this mode.
  desktop::FrontEnd frontEnd;
  desktop::PrepareFrontEnd(frontEnd, program);
  ApplyDefaults(frontEnd.settings, true, std::nullopt);
  frontEnd.pictureScale = PictureScale();
  desktop::LoadThemes(frontEnd);
  WindowSettings& place = frontEnd.settings.Window;
  place.x = desktop::kScreenshotWindowX;
  place.y = desktop::kScreenshotWindowY;
  place.width = desktop::kScreenshotClientWidth;
  place.height = 0;  // the window's least height, which shows a short list
  place.isMaximized = 0;

  MainWindow window(frontEnd);
  window.finishMainWindowStartup(false);
  window.raise();
  window.activateWindow();

  window.showFiles(pickSampleInputs());
  QComboBox* folders = window.outputFolderList();
  folders->addItem(IconFor(frontEnd.images, frontEnd.icons.menus, "FavFolder"),
                   QString::fromLatin1(desktop::kScreenshotOutputFolder));
  folders->setCurrentIndex(folders->count() - 1);
  window.outputFormatList()->setFocus();
  folders->setFocus();
  window.convertButton()->setFocus();

  // The picture shows the window as it rests: no button under the pointer
  // lit up, no tooltip open.
  if (QScreen* screen = window.screen()) {
    const QRect frame = window.frameGeometry();
    const QRect area = screen->geometry();
    const int frameBox[4] = {frame.x(), frame.y(), frame.width(), frame.height()};
    const int screenBox[4] = {area.x(), area.y(), area.width(), area.height()};
    const desktop::TextOrigin away = desktop::PointerAwayFrom(frameBox, screenBox);
    QCursor::setPos(screen, away.x, away.y);
  }

  QEventLoop settle;
  QTimer::singleShot(desktop::kScreenshotSettleMs, &settle, &QEventLoop::quit);
  QObject::connect(qApp, &QGuiApplication::lastWindowClosed, &settle, &QEventLoop::quit);
  settle.exec();

  QImage picture = captureWindow(window);
  if (picture.isNull()) return;
  drawWebAddress(picture);
  saveJpeg(picture, *folder + desktop::kScreenshotFile);
  const QImage thumbnail =
      picture.scaled(desktop::kThumbnailWidth,
                     desktop::ThumbnailHeight(picture.width(), picture.height()),
                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  saveJpeg(thumbnail, *folder + desktop::kThumbnailFile);
}

}  // namespace kelvaro::gui
