#include "gui/window_dialogs.h"

#include <QtWidgets/QFileDialog>

namespace kelvaro::gui {

std::optional<std::string> SystemDialogs::openInputFile(QWidget* parent, const std::string& title,
                                                        const std::vector<FilterEntry>& filter,
                                                        const std::string& initialFile) {
  const QString filters = QString::fromStdString(ToolkitFilter(filter));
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

}  // namespace kelvaro::gui
