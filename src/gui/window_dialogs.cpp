#include "gui/window_dialogs.h"

#include <algorithm>

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

#include <algorithm>

#include "text/placeholders.h"

namespace kelvaro::gui {

namespace {

QMessageBox::Icon boxIcon(desktop::BoxIcon icon) {
  switch (icon) {
    case desktop::BoxIcon::Information: return QMessageBox::Information;
    case desktop::BoxIcon::Warning: return QMessageBox::Warning;
    case desktop::BoxIcon::Error: return QMessageBox::Critical;
    case desktop::BoxIcon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton presetButton(desktop::Preset preset) {
  switch (preset) {
    case desktop::Preset::Yes: return QMessageBox::Yes;
    case desktop::Preset::No: return QMessageBox::No;
    case desktop::Preset::None: break;
  }
  return QMessageBox::NoButton;
}

// The texts break their lines with CR LF; a box shows a line feed alone.
QString boxText(const std::string& text) {
  QString result = QString::fromStdString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return result;
}

// How long a window manager takes to frame a new box, at most.
constexpr int kFramedMs = 150;

// Shows the box until it is answered; the answer is the box's to tell.
int execCentred(QMessageBox& box, QWidget* parent) {
  // A path or an address in the text can be copied.
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Centred on the window it opens over, frame included, once both have
  // their final size: a box asked for right after the main window came up
  // would otherwise sit over its menu bar.
  // Once more when the window manager has framed the box, since the frame
  // changes the size that is centred.
  if (parent && parent->isVisible()) {
    const auto centre = [&box, parent] {
      const QRect over = parent->window()->frameGeometry();
      const QSize own = box.frameGeometry().size();
      box.move(over.center() - QPoint(own.width() / 2, own.height() / 2));
    };
    QTimer::singleShot(0, &box, centre);
    QTimer::singleShot(kFramedMs, &box, centre);
  }
  return box.exec();
}

// The box's answer; Escape and the close box give the escape button's.
QMessageBox::StandardButton showBox(QWidget* parent, desktop::BoxIcon icon,
                                    const std::string& title, const std::string& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton preset) {
  QMessageBox box(boxIcon(icon), QString::fromStdString(title), boxText(text), buttons, parent);
  if (preset != QMessageBox::NoButton) box.setDefaultButton(preset);
  return static_cast<QMessageBox::StandardButton>(execCentred(box, parent));
}

// The type list of a file chooser as the toolkit takes it, its first entry
// preselected.
struct ChooserTypes {
  QString list;
  QString first;
  QFileDialog::Options options;
};

ChooserTypes chooserTypes(std::span<const desktop::FileFilter> filters, desktop::FilterNames names) {
  ChooserTypes types;
  types.list = QString::fromStdString(desktop::ToolkitFilter(filters, names));
  types.first = types.list.section(QStringLiteral(";;"), 0, 0);
  if (names == desktop::FilterNames::AsWritten) types.options = QFileDialog::HideNameFilterDetails;
  return types;
}


}  // namespace

QWidget* SystemDialogs::parent() const {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return owner_;
}

void SystemDialogs::showMessage(desktop::BoxIcon icon, const std::string& title,
                                const std::string& text) {
  showBox(parent(), icon, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool SystemDialogs::askYesNo(desktop::BoxIcon icon, desktop::Preset preset,
                             const std::string& title, const std::string& text) {
  return showBox(parent(), icon, title, text, QMessageBox::Yes | QMessageBox::No,
                 presetButton(preset)) == QMessageBox::Yes;
}

size_t SystemDialogs::askChoice(desktop::BoxIcon icon, const std::string& title,
                                const std::string& text, const std::vector<std::string>& buttons,
                                size_t preset) {
  QWidget* over = parent();
  QMessageBox box(boxIcon(icon), QString::fromStdString(title), boxText(text),
                  QMessageBox::NoButton, over);
  std::vector<QPushButton*> pressed;
  for (size_t index = 0; index < buttons.size(); ++index) {
    // The last closes the box as Escape does; the others act.
    const bool last = index + 1 == buttons.size();
    pressed.push_back(box.addButton(QString::fromStdString(buttons[index]),
                                    last ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
  }
  if (pressed.empty()) return 0;
  box.setEscapeButton(pressed.back());
  if (preset < pressed.size()) box.setDefaultButton(pressed[preset]);
  execCentred(box, over);
  const auto chosen = std::find(pressed.begin(), pressed.end(), box.clickedButton());
  return chosen == pressed.end() ? pressed.size() - 1
                                 : static_cast<size_t>(chosen - pressed.begin());
}

std::optional<std::string> SystemDialogs::chooseFile(const std::string& title,
                                                     const std::string& initialPath,
                                                     std::span<const desktop::FileFilter> filters,
                                                     desktop::FilterNames names) {
  ChooserTypes types = chooserTypes(filters, names);
  // getOpenFileName asks for an existing file.
  const QString chosen = QFileDialog::getOpenFileName(
      parent(), QString::fromStdString(title), QString::fromStdString(initialPath), types.list,
      &types.first, types.options);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

std::vector<std::string> SystemDialogs::chooseFiles(const std::string& title,
                                                    const std::string& initialPath,
                                                    std::span<const desktop::FileFilter> filters,
                                                    desktop::FilterNames names) {
  ChooserTypes types = chooserTypes(filters, names);
  const QStringList chosen = QFileDialog::getOpenFileNames(
      parent(), QString::fromStdString(title), QString::fromStdString(initialPath), types.list,
      &types.first, types.options);
  std::vector<std::string> files;
  for (const QString& file : chosen) files.push_back(file.toStdString());
  return files;
}

std::optional<std::string> SystemDialogs::chooseSaveFile(
    const std::string& title, const std::string& initialPath,
    std::span<const desktop::FileFilter> filters) {
  ChooserTypes types = chooserTypes(filters, desktop::FilterNames::WithPatterns);
  const QString chosen = QFileDialog::getSaveFileName(
      parent(), QString::fromStdString(title), QString::fromStdString(initialPath), types.list,
      &types.first, types.options);
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

std::optional<std::string> SystemDialogs::chooseFolder(const std::string& title,
                                                       const std::string& startFolder) {
  const QString chosen = QFileDialog::getExistingDirectory(
      parent(), QString::fromStdString(title), QString::fromStdString(startFolder));
  if (chosen.isEmpty()) return std::nullopt;
  return chosen.toStdString();
}

std::optional<uint32_t> SystemDialogs::chooseColor(uint32_t initial) {
  const QColor start(static_cast<int>(initial & 0xFFu), static_cast<int>((initial >> 8) & 0xFFu),
                     static_cast<int>((initial >> 16) & 0xFFu));
  const QColor chosen = QColorDialog::getColor(start, parent());
  if (!chosen.isValid()) return std::nullopt;
  return static_cast<uint32_t>(chosen.red()) | static_cast<uint32_t>(chosen.green()) << 8 |
         static_cast<uint32_t>(chosen.blue()) << 16;
}

std::optional<desktop::FontChoice> SystemDialogs::chooseFont(const std::string& name, int size) {
  // The family that fontconfig draws for the name: Arial is drawn as
  // Liberation Sans where only that is installed.
  const QString asked = QString::fromStdString(name);
  QFont wanted(asked);
  if (size > 0) wanted.setPointSize(size);
  const QString shown = QFontInfo(wanted).family();
  const bool standIn = !asked.isEmpty() && shown.compare(asked, Qt::CaseInsensitive) != 0;
  QFont start(shown);
  if (size > 0) start.setPointSize(size);

  QFontDialog dialog(parent());
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  dialog.setCurrentFont(start);
  // The watermark's effects are chosen in the window itself. The sample
  // beside them keeps the height of their row: alone in it, it would have
  // no room left for its letters.
  int effectsHeight = 0;
  const QList<QGroupBox*> boxes = dialog.findChildren<QGroupBox*>();
  for (QGroupBox* box : boxes) {
    if (box->findChildren<QCheckBox*>().isEmpty()) continue;
    effectsHeight = std::max(effectsHeight, box->sizeHint().height());
    box->hide();
  }
  for (QGroupBox* box : boxes) {
    if (box->findChildren<QCheckBox*>().isEmpty()) box->setMinimumHeight(effectsHeight);
  }
  if (standIn && strings_) {
    auto* note = new QLabel(QString::fromStdString(text::FillPlaceholders(
                                strings_->LocalizedString("Dialog", "Closest Font"), name,
                                shown.toStdString())),
                            &dialog);
    note->setObjectName(QStringLiteral("closestFontNote"));
    note->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
      grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
    }
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QFont font = dialog.selectedFont();
  const bool kept = standIn && font.family().compare(shown, Qt::CaseInsensitive) == 0;
  return desktop::FontChoice{kept ? name : font.family().toStdString(), font.pointSize(),
                             font.weight() >= QFont::Bold, font.italic()};
}

}  // namespace kelvaro::gui
