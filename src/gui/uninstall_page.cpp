#include "gui/uninstall_page.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "desktop/vendor_addresses.h"
#include "gui/open_document.h"

namespace kelvaro::gui {

namespace {

QString localized(text::StringTable& strings, std::string_view key) {
  return QString::fromStdString(strings.LocalizedString("Uninstall", key));
}

}  // namespace

UninstallPage::UninstallPage(text::StringTable& strings)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
  setWindowTitle(localized(strings, "Title"));
  setFixedSize(300, 100);
  visit_ = new QCheckBox(localized(strings, "Uninstall Text"), this);
  visit_->setGeometry(30, 20, 250, 20);
  visit_->setChecked(true);
  next_ = new QPushButton(localized(strings, "Next"), this);
  next_->setGeometry(200, 60, 80, 25);
  connect(next_, &QPushButton::clicked, this, [this] {
    if (visit_->isChecked()) OpenDocument(desktop::VendorAddress("/kelvaro/uninstall.html"));
    close();
  });
}

std::unique_ptr<UninstallPage> ShowUninstallPage(text::StringTable& strings) {
  auto page = std::make_unique<UninstallPage>(strings);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    page->move(area.center() - QPoint(page->width() / 2, page->height() / 2));
  }
  page->show();
  page->activateWindow();
  // Keyboard users start at the box: space clears it, Tab goes on to Next.
  page->visitBox()->setFocus();
  return page;
}

}  // namespace kelvaro::gui
