/*
 * Builds a fixed-size window with a ticked box and a default Next button, which opens the vendor's
 * uninstall page when the box is ticked and then closes the window. ShowUninstallPage centres it
 * on the primary screen's available area, shows it and gives ownership to the caller.
 */
#include "gui/uninstall_page.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtGui/QScreen>
#include <QtGui/QShortcut>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "desktop/mnemonics.h"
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
  // Both captions get their mnemonics from one call, so captions[0] belongs to the box and
  // captions[1] to the button, in the order passed.
  const std::vector<std::string> captions = desktop::WithMnemonics(
      {strings.LocalizedString("Uninstall", "Uninstall Text"),
       strings.LocalizedString("Uninstall", "Next")});
  visit_ = new QCheckBox(QString::fromStdString(captions[0]), this);
  visit_->setGeometry(30, 20, 250, 20);
  visit_->setChecked(true);
  next_ = new QPushButton(QString::fromStdString(captions[1]), this);
  next_->setGeometry(200, 60, 80, 25);
  next_->setDefault(true);
  connect(next_, &QPushButton::clicked, this, [this] {
    if (visit_->isChecked()) OpenDocument(desktop::VendorAddress("/kelvaro/uninstall.html"));
    close();
  });
  // As in a dialog: Return presses Next, Escape closes the page.
  for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
    // Return and keypad Enter both click Next, so its handler runs just as a mouse click would.
    connect(new QShortcut(key, this), &QShortcut::activated, next_, &QPushButton::click);
  }
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
          &QWidget::close);
}

std::unique_ptr<UninstallPage> ShowUninstallPage(text::StringTable& strings) {
  auto page = std::make_unique<UninstallPage>(strings);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // For example, an available area of 1920x1040 at the origin has its centre at (960,520); half
    // of 300x100 taken off puts the corner at (810,470).
    page->move(area.center() - QPoint(page->width() / 2, page->height() / 2));
  }
  page->show();
  page->activateWindow();
  // Keyboard users start at the box: space clears it, Tab goes on to Next.
  page->visitBox()->setFocus();
  return page;
}

}  // namespace kelvaro::gui
