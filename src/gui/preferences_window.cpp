/*
 * A modal preferences dialog that shows a PreferencesModel and keeps no state of its own. The
 * model lists areas and rows, and the constructor builds one widget area per model area and one
 * set of editors per row, in model order. Each user action calls the model and then refresh, which
 * copies the model's whole state back into every widget. Signals the widgets would emit in reply
 * are blocked or never raised, so that copy does not call back into the model. OK, or Defaults
 * when the model yields a change, stores the change and closes the dialog.
 */
#include "gui/preferences_window.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <climits>

#include "desktop/mnemonics.h"


namespace kelvaro::gui {

namespace {

using prefs::Editor;
using prefs::Row;

// An editor starts 170 pixels into its area, right after a label placed at 10 that is 160 wide.
constexpr int kEditorX = 170;
// A sub-area sits 40 pixels below its page's top, so its 215-pixel height ends where the 255-pixel
// page area ends.
constexpr int kSubAreaTop = 40;
constexpr int kAreaWidth = 450;
constexpr int kPageHeight = 255;
constexpr int kSubAreaHeight = 215;

QString qs(const std::string& s) { return QString::fromStdString(s); }

// A colour value R + G*256 + B*65536 as a filled picture with a grey
// edge, so that white shows on white.
QPixmap swatch(int64_t color, int width, int height) {
  QPixmap picture(width, height);
  picture.fill(QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                      static_cast<int>((color >> 16) & 0xFF)));
  QPainter edge(&picture);
  edge.setPen(Qt::gray);
  edge.drawRect(0, 0, width - 1, height - 1);
  return picture;
}

// The stored date counts local wall-clock seconds; shown as they count.
QDateTime shownDate(int32_t seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

int32_t storedDate(const QDateTime& shown) {
  const qint64 seconds = shown.toSecsSinceEpoch();
  // Times outside the 32-bit range are clamped to its ends, which are also the date editor's
  // limits.
  return static_cast<int32_t>(std::clamp<qint64>(seconds, INT32_MIN, INT32_MAX));
}

}  // namespace

ModelSpinBox::ModelSpinBox(QWidget* parent) : QAbstractSpinBox(parent) {
  connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    Q_EMIT typed(text);
  });
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] { Q_EMIT finished(); });
}

// Nothing is stepped here: the model steps the value, and refresh shows the result.
void ModelSpinBox::stepBy(int steps) { Q_EMIT stepped(steps); }

void ModelSpinBox::setShownText(const QString& text) {
  // Text is set only when it differs, so refreshing while the user types does not move the cursor.
  if (lineEdit()->text() != text) lineEdit()->setText(text);
}

PreferencesWindow::PreferencesWindow(prefs::PreferencesModel& model, text::StringTable& strings,
                                     const QIcon& formatIcon, desktop::Dialogs& dialogs,
                                     std::optional<DesktopSize> screen, QWidget* parent)
    : QDialog(parent),
      model_(model),
      strings_(strings),
      formatIcon_(formatIcon),
      dialogs_(dialogs),
      screen_(screen) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setWindowTitle(qs(model_.title()));
  setFixedSize(600, 350);
  setModal(true);

  tree_ = new QTreeWidget(this);
  tree_->setGeometry(10, 10, 120, 295);
  tree_->header()->hide();
  tree_->setRootIsDecorated(false);
  tree_->setAccessibleName(qs(model_.title()));
  for (const std::string& name : model_.pageNames()) {
    tree_->addTopLevelItem(new QTreeWidgetItem(QStringList{qs(name)}));
  }

  // The heading band takes the colours of a text field of the palette in
  // use: white with black text in a light one, readable in a dark one.
  auto* band = new QFrame(this);
  // 450 wide, the same width as an area, from x 140 to 590.
  band->setGeometry(140, 10, 450, 30);
  band->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  band->setBackgroundRole(QPalette::Base);
  band->setAutoFillBackground(true);
  heading_ = new QLabel(this);
  heading_->setGeometry(150, 17, 330, 20);
  heading_->setBackgroundRole(QPalette::Base);
  heading_->setForegroundRole(QPalette::Text);
  heading_->setAutoFillBackground(true);
  heading_->setFont(QFont(QStringLiteral("MS Shell Dlg"), 10, QFont::Bold));

  // The areas must exist before buildRow, which places each row in contents_ by its area index.
  // rows_ is sized first because buildRow and connectRow write into it by index.
  buildAreas();
  rows_.resize(model_.rows().size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    buildRow(static_cast<int>(i));
    // connectRow must follow buildRow, because it skips read-only fields that buildRow has already
    // marked.
    connectRow(static_cast<int>(i));
  }

  // Made last, so the Tab key reaches them after the page's rows.
  const auto dialogText = [this](const char* key) {
    return qs(strings_.LocalizedString("Dialog", key));
  };
  defaults_ = new QPushButton(dialogText("Defaults"), this);
  defaults_->setGeometry(10, 315, 80, 25);
  ok_ = new QPushButton(dialogText("OK"), this);
  ok_->setGeometry(420, 315, 80, 25);
  cancel_ = new QPushButton(dialogText("Cancel"), this);
  cancel_->setGeometry(510, 315, 80, 25);
  // Without auto-default, a focused button does not take Enter, so Enter stays with OK.
  for (QPushButton* button : {defaults_, ok_, cancel_}) button->setAutoDefault(false);
  ok_->setDefault(true);  // Enter presses OK
  // Runs after the buttons exist, because it reads and rewrites their captions.
  giveMnemonics();

  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    const int index = tree_->indexOfTopLevelItem(item);
    // A null or unknown item gives -1 and is ignored.
    if (index < 0) return;
    model_.selectPage(index);
    refresh();
  });
  connect(ok_, &QPushButton::clicked, this, [this] { pressOk(); });
  connect(defaults_, &QPushButton::clicked, this, [this] { pressDefaults(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  refresh();
}

PreferencesWindow::~PreferencesWindow() {
  // A field or spin box that loses its focus while the window goes reports
  // its edit finished; by then the window is half gone.
  for (const RowWidgets& w : rows_) {
    if (w.field) disconnect(w.field, nullptr, this, nullptr);
    if (w.spin) disconnect(w.spin, nullptr, this, nullptr);
  }
}

void PreferencesWindow::buildAreas() {
  for (const prefs::Area& area : model_.areas()) {
    // A sub-area is placed inside its page's content widget. at throws if that page's area was not
    // built earlier, so pages must come before their sub-areas in the model.
    QWidget* parent = area.subArea ? contents_.at(static_cast<size_t>(area.page)) : this;
    const QRect place = area.subArea ? QRect(0, kSubAreaTop, kAreaWidth, kSubAreaHeight)
                                     : QRect(140, 50, kAreaWidth, kPageHeight);
    QWidget* shown = nullptr;
    QWidget* content = nullptr;
    // A positive inner height makes the area scroll vertically over a content widget of the inner
    // size.
    if (area.innerHeight > 0) {
      auto* scroll = new QScrollArea(parent);
      scroll->setFrameShape(QFrame::NoFrame);
      scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      scroll->verticalScrollBar()->setSingleStep(10);
      content = new QWidget;
      content->setFixedSize(area.innerWidth, area.innerHeight);
      scroll->setWidget(content);
      shown = scroll;
    } else {
      shown = content = new QWidget(parent);
    }
    shown->setGeometry(place);
    shown->setObjectName(QString::fromUtf8(area.name.data(), static_cast<int>(area.name.size())));
    // areas_ and contents_ stay parallel to model_.areas(), so an area's index also picks its
    // widgets.
    areas_.push_back(shown);
    contents_.push_back(content);
  }
}

void PreferencesWindow::buildRow(int index) {
  const Row& row = model_.row(index);
  RowWidgets& w = rows_[static_cast<size_t>(index)];
  QWidget* parent = contents_.at(static_cast<size_t>(row.area));
  const int y = prefs::RowTop(row.line);
  w.label = new QLabel(qs(row.label), parent);
  w.label->setGeometry(10, y + 3, 160, 20);
  const bool chooser = row.chooser != prefs::Chooser::None;
  switch (row.editor) {
    case Editor::List:
      w.list = new QComboBox(parent);
      // With a chooser the editor shrinks from 240 to 214, ending at 384, so the 22-wide "..."
      // button fits at 389. That button ends at 411, as a full editor ends at 410.
      w.list->setGeometry(kEditorX, y, chooser ? 214 : 240, 21);
      w.list->setIconSize(QSize(16, 16));
      fillList(w.list, row);
      break;
    case Editor::Check:
      w.check = new RowCheckBox(parent);
      w.check->setGeometry(kEditorX, y, 240, 20);
      break;
    case Editor::Number: {
      w.field = new QLineEdit(parent);
      w.field->setGeometry(kEditorX, y, 160, 20);
      // Digits, no more than the range's ends have, and a minus sign only
      // where the range goes below 0 (offsets); the end of the edit clamps.
      const qint64 widest = std::max<qint64>(-qint64{row.numberRange.min}, row.numberRange.max);
      const QString pattern = QStringLiteral("%1[0-9]{0,%2}")
                                  .arg(row.numberRange.min < 0 ? QStringLiteral("-?") : QString())
                                  .arg(QString::number(widest).size());
      w.field->setValidator(
          new QRegularExpressionValidator(QRegularExpression(pattern), w.field));
      w.units = new QComboBox(parent);
      // The field runs from 170 to 330, and the units list sits after it at 340.
      w.units->setGeometry(340, y - 1, 70, 21);
      for (const std::string& unit : row.units) w.units->addItem(qs(unit));
      break;
    }
    case Editor::SliderSpin:
      w.slider = new QSlider(Qt::Horizontal, parent);
      w.slider->setGeometry(kEditorX, y, 170, 20);
      w.slider->setRange(row.sliderRange.min, row.sliderRange.max);
      w.spin = new ModelSpinBox(parent);
      w.spin->setGeometry(340, y, 70, 20);
      break;
    case Editor::ColorButton:
      w.button = new QPushButton(parent);
      w.button->setGeometry(kEditorX, y - 1, 44, 22);
      w.button->setIconSize(QSize(34, 12));
      w.field = new QLineEdit(parent);
      w.field->setGeometry(220, y, 190, 20);
      w.field->setReadOnly(true);
      break;
    case Editor::Text:
      w.field = new QLineEdit(parent);
      w.field->setGeometry(kEditorX, y, chooser ? 214 : 240, 20);
      break;
    case Editor::Date:
      w.date = new QDateTimeEdit(parent);
      w.date->setGeometry(kEditorX, y, 240, 21);
      w.date->setDisplayFormat(QStringLiteral("yyyy/MM/dd HH:mm"));
      // UTC display matches shownDate, so the stored wall-clock seconds show unchanged.
      w.date->setTimeSpec(Qt::UTC);
      w.date->setDateTimeRange(shownDate(INT32_MIN), shownDate(INT32_MAX));
      w.date->setCalendarPopup(true);
      break;
  }
  // Any editor kind can carry a chooser. The "..." button goes on the right edge, where the
  // shortened editors leave room.
  if (chooser) {
    w.button = new QPushButton(QStringLiteral("..."), parent);
    w.button->setGeometry(389, y - 1, 22, 22);
  }
  if (w.button) w.button->setAutoDefault(false);

  // A screen reader names every editor of the row after its label, and the
  // label's mnemonic leads to the editor that takes typing.
  const QString name = qs(desktop::PlainCaption(row.label));
  for (QWidget* editor : std::initializer_list<QWidget*>{w.list, w.check, w.field, w.units,
                                                         w.slider, w.spin, w.date}) {
    if (editor) editor->setAccessibleName(name);
  }
  if (w.button) {
    w.button->setAccessibleName(row.editor == Editor::ColorButton ? name
                                                                  : name + QStringLiteral("..."));
    w.button->setToolTip(w.button->accessibleName());
  }
  if (!row.tip.empty()) {
    // The units list and the button are left out here, and a button's tooltip is its accessible
    // name.
    for (QWidget* part : std::initializer_list<QWidget*>{w.label, w.list, w.check, w.field,
                                                         w.slider, w.spin, w.date}) {
      if (part) part->setToolTip(qs(row.tip));
    }
  }
  // A slider row's label leads to the spin box, a colour row's label to its button, and number and
  // text rows to the field.
  QWidget* buddy = w.spin ? static_cast<QWidget*>(w.spin)
                          : w.list  ? static_cast<QWidget*>(w.list)
                          : w.check ? static_cast<QWidget*>(w.check)
                          : w.date  ? static_cast<QWidget*>(w.date)
                          : row.editor == Editor::ColorButton ? static_cast<QWidget*>(w.button)
                                                              : static_cast<QWidget*>(w.field);
  w.label->setBuddy(buddy);
}

void PreferencesWindow::giveMnemonics() {
  // The three buttons first; then each page's rows, and each sub-area's
  // rows apart from its page's, since one sub-area of a page shows at a time.
  const std::vector<std::string> buttons = desktop::WithMnemonics(
      {defaults_->text().toStdString(), ok_->text().toStdString(), cancel_->text().toStdString()});
  std::string reserved;
  for (const std::string& caption : buttons) reserved += desktop::MnemonicOf(caption);
  defaults_->setText(qs(buttons[0]));
  ok_->setText(qs(buttons[1]));
  cancel_->setText(qs(buttons[2]));

  const auto& areas = model_.areas();
  // Every area starts with the buttons' letters. In pass 0 a page area adds its own rows' letters,
  // which its sub-areas then avoid in pass 1.
  std::vector<std::string> pageLetters(areas.size(), reserved);
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t a = 0; a < areas.size(); ++a) {
      // Pass 0 takes page areas and pass 1 takes sub-areas, so a page's letters are known before
      // its sub-areas choose theirs.
      if (areas[a].subArea != (pass == 1)) continue;
      std::vector<int> members;
      std::vector<std::string> captions;
      for (size_t i = 0; i < rows_.size(); ++i) {
        if (model_.row(static_cast<int>(i)).area != static_cast<int>(a)) continue;
        members.push_back(static_cast<int>(i));
        captions.push_back(model_.row(static_cast<int>(i)).label);
      }
      // Two sub-areas of one page may share letters, since only one shows at a time.
      const std::string& taken =
          pass == 0 ? reserved : pageLetters[static_cast<size_t>(areas[a].page)];
      const std::vector<std::string> marked = desktop::WithMnemonics(captions, taken);
      for (size_t k = 0; k < members.size(); ++k) {
        rows_[static_cast<size_t>(members[k])].label->setText(qs(marked[k]));
        if (pass == 0) pageLetters[a] += desktop::MnemonicOf(marked[k]);
      }
    }
  }
}

void PreferencesWindow::fillList(QComboBox* list, const Row& row) {
  list->clear();
  for (const prefs::Entry& entry : row.entries) {
    QIcon icon;
    if (row.picture == prefs::EntryPicture::NewIcon) icon = formatIcon_;
    if (row.picture == prefs::EntryPicture::Swatch) icon = QIcon(swatch(entry.data, 16, 16));
    list->addItem(icon, qs(entry.text));
  }
}

void PreferencesWindow::connectRow(int index) {
  RowWidgets& w = rows_[static_cast<size_t>(index)];
  // Every handler tells the model, then shows the model again.
  if (w.list) {
    connect(w.list, &QComboBox::activated, this, [this, index](int entry) {
      model_.select(index, entry);
      refresh();
    });
  }
  if (w.check) {
    connect(w.check, &QCheckBox::clicked, this, [this, index](bool ticked) {
      model_.setChecked(index, ticked);
      refresh();
    });
  }
  if (w.field && !w.field->isReadOnly()) {
    connect(w.field, &QLineEdit::textEdited, this, [this, index](const QString& text) {
      model_.setText(index, text.toStdString());
      refresh();
    });
    connect(w.field, &QLineEdit::editingFinished, this, [this, index] {
      model_.finishText(index);
      refresh();
    });
  }
  if (w.units) {
    connect(w.units, &QComboBox::activated, this, [this, index](int unit) {
      model_.selectUnit(index, unit);
      refresh();
    });
  }
  if (w.slider) {
    connect(w.slider, &QSlider::valueChanged, this, [this, index](int value) {
      model_.moveSlider(index, value);
      refresh();
    });
  }
  if (w.spin) {
    connect(w.spin, &ModelSpinBox::stepped, this, [this, index](int steps) {
      model_.stepSpin(index, steps);
      refresh();
    });
    connect(w.spin, &ModelSpinBox::typed, this, [this, index](const QString& text) {
      model_.typeSpinText(index, text.toStdString());
      refresh();
    });
    connect(w.spin, &ModelSpinBox::finished, this, [this, index] {
      model_.finishSpinText(index);
      refresh();
    });
  }
  if (w.button) {
    connect(w.button, &QPushButton::clicked, this, [this, index] {
      model_.choose(index, dialogs_);
      refresh();
    });
  }
  if (w.date) {
    connect(w.date, &QDateTimeEdit::dateTimeChanged, this, [this, index](const QDateTime& shown) {
      model_.setDate(index, storedDate(shown));
      refresh();
    });
  }
}

void PreferencesWindow::refresh() {
  for (size_t i = 0; i < areas_.size(); ++i) areas_[i]->setVisible(model_.areas()[i].visible);
  {
    const QSignalBlocker quiet(tree_);
    // Blocked, so setting the item does not raise currentItemChanged and call selectPage again.
    tree_->setCurrentItem(tree_->topLevelItem(model_.page()));
  }
  heading_->setText(qs(model_.heading()));
  for (size_t i = 0; i < rows_.size(); ++i) refreshRow(static_cast<int>(i));
}

void PreferencesWindow::refreshRow(int index) {
  const Row& row = model_.row(index);
  RowWidgets& w = rows_[static_cast<size_t>(index)];
  if (w.list) {
    const QSignalBlocker quiet(w.list);
    // The list is rebuilt only when the number of entries has changed, and an unchanged list keeps
    // its items.
    if (w.list->count() != static_cast<int>(row.entries.size())) fillList(w.list, row);
    w.list->setCurrentIndex(row.selected);
  }
  if (w.check) w.check->setChecked(row.checked);
  // setText does not raise textEdited, and comparing first keeps the cursor where it is while the
  // user types.
  if (w.field && w.field->text() != qs(row.text)) w.field->setText(qs(row.text));
  if (w.units) {
    const QSignalBlocker quiet(w.units);
    w.units->setCurrentIndex(row.unit);
  }
  if (w.slider) {
    // setValue raises valueChanged, which would call moveSlider again without the blocker.
    const QSignalBlocker quiet(w.slider);
    w.slider->setValue(row.slider);
  }
  if (w.spin) w.spin->setShownText(qs(row.text));
  if (row.editor == Editor::ColorButton) {
    // A colour row always has a button, made in buildRow. Its picture is redrawn from the row's
    // text through ParseColor.
    w.button->setIcon(QIcon(swatch(ParseColor(row.text), 34, 12)));
  }
  if (w.date) {
    // setDateTime raises dateTimeChanged, which would write the date back to the model without the
    // blocker.
    const QSignalBlocker quiet(w.date);
    w.date->setDateTime(shownDate(row.date));
  }
  for (QWidget* widget : std::initializer_list<QWidget*>{w.label, w.list, w.check, w.field, w.units,
                                                         w.slider, w.spin, w.button, w.date}) {
    if (!widget) continue;
    widget->setVisible(row.visible);
    widget->setEnabled(row.enabled);
  }
}

void PreferencesWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus goes to the page list each time the window is shown.
  tree_->setFocus();
}

void PreferencesWindow::pressOk() {
  stored_ = model_.pressOk();
  accept();
}

void PreferencesWindow::pressDefaults() {
  // When the model gives no change, the window stays open and nothing is stored.
  if (const auto change = model_.pressDefaults(dialogs_, screen_)) {
    stored_ = change;
    accept();
  }
}

}  // namespace kelvaro::gui
