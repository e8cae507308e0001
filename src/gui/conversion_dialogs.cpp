#include "gui/conversion_dialogs.h"

#include <QtWidgets/QMessageBox>

namespace kelvaro::gui {

namespace {

// The texts break their lines with CR LF; a box shows a line feed alone.
QString boxText(const std::string& text) {
  QString result = QString::fromStdString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return result;
}

}  // namespace

void SystemConversionDialogs::warn(QWidget* parent, const std::string& title,
                                   const std::string& text) {
  QMessageBox::warning(parent, QString::fromStdString(title), boxText(text));
}

bool SystemConversionDialogs::askYesNo(QWidget* parent, const std::string& title,
                                       const std::string& text) {
  return QMessageBox::warning(parent, QString::fromStdString(title), boxText(text),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace kelvaro::gui
