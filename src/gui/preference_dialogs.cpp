/*
 * Shows the toolkit's colour, font, file and yes/no dialogs over parent_, and converts between
 * their Qt types and the preference model's plain types. A colour travels as one integer holding
 * red in the low byte, then green, then blue. Every chooser turns a cancel into an empty result.
 */
#include "gui/preference_dialogs.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QMessageBox>

namespace kelvaro::gui {

std::optional<uint32_t> SystemPreferenceDialogs::chooseColor(uint32_t initial) {
  // Unpacks the integer, so 0x00804020 gives red 0x20, green 0x40 and blue 0x80.
  const QColor start(static_cast<int>(initial & 0xFFu), static_cast<int>((initial >> 8) & 0xFFu),
                     static_cast<int>((initial >> 16) & 0xFFu));
  const QColor chosen = QColorDialog::getColor(start, parent_);
  // A cancelled dialog gives an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<uint32_t>(chosen.red()) | static_cast<uint32_t>(chosen.green()) << 8 |
         static_cast<uint32_t>(chosen.blue()) << 16;
}

std::optional<prefs::FontChoice> SystemPreferenceDialogs::chooseFont(const std::string& name,
                                                                     int size) {
  // A size of 0 or less becomes -1, which is QFont's default point size.
  QFontDialog dialog(QFont(QString::fromStdString(name), size > 0 ? size : -1), parent_);
  // The Qt-drawn dialog has child widgets that can be found and hidden, which a native dialog does
  // not.
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // The watermark's effects are chosen in the window itself.
  for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
    // Hides each group box that holds check boxes, leaving the other boxes in place.
    if (!box->findChildren<QCheckBox*>().isEmpty()) box->hide();
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QFont font = dialog.selectedFont();
  // Any weight from Bold upward counts as bold.
  return prefs::FontChoice{font.family().toStdString(), font.pointSize(),
                           font.weight() >= QFont::Bold, font.italic()};
}

std::string QtFilterEntry(const prefs::FileFilter& filter) {
  QString patterns = QString::fromStdString(filter.patterns);
  // For example, "Images" with "*.png;*.gif" becomes "Images (*.png *.gif)".
  patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
  return (QString::fromStdString(filter.name) + QStringLiteral(" (") + patterns + QLatin1Char(')'))
      .toStdString();
}

std::string SystemPreferenceDialogs::chooseFile(const std::string& title,
                                                const std::string& initialPath,
                                                std::span<const prefs::FileFilter> filters) {
  QStringList entries;
  for (const prefs::FileFilter& f : filters) entries << QString::fromStdString(QtFilterEntry(f));
  // The first filter starts out selected. With no filters, none is.
  QString selected = entries.isEmpty() ? QString() : entries.front();
  // The list shows the names alone, as they are written.
  const QString path = QFileDialog::getOpenFileName(
      parent_, QString::fromStdString(title), QString::fromStdString(initialPath),
      entries.join(QStringLiteral(";;")), &selected, QFileDialog::HideNameFilterDetails);
  // A cancelled dialog gives an empty string.
  return path.toStdString();
}

bool SystemPreferenceDialogs::askYesNo(const std::string& title, const std::string& question) {
  return QMessageBox::question(parent_, QString::fromStdString(title),
                               QString::fromStdString(question),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace kelvaro::gui
