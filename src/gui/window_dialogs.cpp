#include "gui/window_dialogs.h"

#include <QtWidgets/QFileDialog>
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

std::optional<std::string> SystemDialogs::openInputFile(QWidget* parent, const std::string& title,
                                                        const std::vector<desktop::FilterEntry>& filter,
                                                        const std::string& initialFile) {
  const QString filters = QString::fromStdString(desktop::ToolkitFilter(filter));
  QString first = filters.section(QStringLiteral(";;"), 0, 0);
  // getOpenFileName asks for an existing file.
  const QString chosen =
      QFileDialog::getOpenFileName(parent, QString::fromStdString(title),
                                   QString::fromStdString(initialFile), filters, &first);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

std::optional<std::string> SystemDialogs::chooseFolder(QWidget* parent, const std::string& title,
                                                       const std::string& startFolder) {
  const QString chosen = QFileDialog::getExistingDirectory(
      parent, QString::fromStdString(title), QString::fromStdString(startFolder));
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

void SystemDialogs::warn(QWidget* parent, const std::string& title, const std::string& text) {
  QMessageBox::warning(parent, QString::fromStdString(title), boxText(text));
}

bool SystemDialogs::askYesNo(QWidget* parent, const std::string& title, const std::string& text) {
  return QMessageBox::warning(parent, QString::fromStdString(title), boxText(text),
                              QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace kelvaro::gui
