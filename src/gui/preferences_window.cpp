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

#include <climits>


namespace kelvaro::gui {

namespace {

using prefs::Editor;
using prefs::Row;

constexpr int kEditorX = 170;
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
  return static_cast<int32_t>(std::clamp<qint64>(seconds, INT32_MIN, INT32_MAX));
}

}  // namespace

ModelSpinBox::ModelSpinBox(QWidget* parent) : QAbstractSpinBox(parent) {
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] { typing_ = true; });
  connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
    if (!typing_) return;
    typing_ = false;
    Q_EMIT typed(text());
  });
}

void ModelSpinBox::stepBy(int steps) {
  typing_ = false;
  Q_EMIT stepped(steps);
}

void ModelSpinBox::setShownText(const QString& text) {
  if (!typing_ && lineEdit()->text() != text) lineEdit()->setText(text);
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
  for (const std::string& name : model_.pageNames()) {
    tree_->addTopLevelItem(new QTreeWidgetItem(QStringList{qs(name)}));
  }

  auto* band = new QFrame(this);
  band->setGeometry(140, 10, 450, 30);
  band->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  band->setAutoFillBackground(true);
  QPalette white = band->palette();
  white.setColor(QPalette::Window, Qt::white);
  band->setPalette(white);
  heading_ = new QLabel(this);
  heading_->setGeometry(150, 17, 330, 20);
  heading_->setAutoFillBackground(true);
  heading_->setPalette(white);
  heading_->setFont(QFont(QStringLiteral("MS Shell Dlg"), 10, QFont::Bold));

  buildAreas();
  rows_.resize(model_.rows().size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    buildRow(static_cast<int>(i));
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
  for (QPushButton* button : {defaults_, ok_, cancel_}) button->setAutoDefault(false);
  ok_->setDefault(true);  // Enter presses OK

  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    const int index = tree_->indexOfTopLevelItem(item);
    if (index < 0) return;
    model_.selectPage(index);
    refresh();
  });
  connect(ok_, &QPushButton::clicked, this, [this] { pressOk(); });
  connect(defaults_, &QPushButton::clicked, this, [this] { pressDefaults(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  refresh();
}

PreferencesWindow::~PreferencesWindow() = default;

void PreferencesWindow::buildAreas() {
  for (const prefs::Area& area : model_.areas()) {
    QWidget* parent = area.subArea ? contents_.at(static_cast<size_t>(area.page)) : this;
    const QRect place = area.subArea ? QRect(0, kSubAreaTop, kAreaWidth, kSubAreaHeight)
                                     : QRect(140, 50, kAreaWidth, kPageHeight);
    QWidget* shown = nullptr;
    QWidget* content = nullptr;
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
      w.list->setGeometry(kEditorX, y, chooser ? 214 : 240, 21);
      w.list->setIconSize(QSize(16, 16));
      fillList(w.list, row);
      break;
    case Editor::Check:
      w.check = new RowCheckBox(parent);
      w.check->setGeometry(kEditorX, y, 240, 20);
      break;
    case Editor::Number:
      w.field = new QLineEdit(parent);
      w.field->setGeometry(kEditorX, y, 160, 20);
      // Digits, and a sign so that a negative offset can be typed as well.
      w.field->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), w.field));
      w.units = new QComboBox(parent);
      w.units->setGeometry(340, y - 1, 70, 21);
      for (const std::string& unit : row.units) w.units->addItem(qs(unit));
      break;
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
      w.date->setTimeSpec(Qt::UTC);
      w.date->setDateTimeRange(shownDate(INT32_MIN), shownDate(INT32_MAX));
      w.date->setCalendarPopup(true);
      break;
  }
  if (chooser) {
    w.button = new QPushButton(QStringLiteral("..."), parent);
    w.button->setGeometry(389, y - 1, 22, 22);
  }
  if (w.button) w.button->setAutoDefault(false);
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
      model_.setSpinText(index, text.toStdString());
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
    if (w.list->count() != static_cast<int>(row.entries.size())) fillList(w.list, row);
    w.list->setCurrentIndex(row.selected);
  }
  if (w.check) w.check->setChecked(row.checked);
  if (w.field && w.field->text() != qs(row.text)) w.field->setText(qs(row.text));
  if (w.units) {
    const QSignalBlocker quiet(w.units);
    w.units->setCurrentIndex(row.unit);
  }
  if (w.slider) {
    const QSignalBlocker quiet(w.slider);
    w.slider->setValue(row.slider);
  }
  if (w.spin) w.spin->setShownText(qs(row.text));
  if (row.editor == Editor::ColorButton) {
    w.button->setIcon(QIcon(swatch(ParseColor(row.text), 34, 12)));
  }
  if (w.date) {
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
  tree_->setFocus();
}

void PreferencesWindow::takeTypedSpinTexts() {
  // A text still being typed into a spin box counts as finished.
  for (size_t i = 0; i < rows_.size(); ++i) {
    ModelSpinBox* spin = rows_[i].spin;
    if (spin && spin->typing()) model_.setSpinText(static_cast<int>(i), spin->text().toStdString());
  }
}

void PreferencesWindow::pressOk() {
  takeTypedSpinTexts();
  stored_ = model_.pressOk();
  accept();
}

void PreferencesWindow::pressDefaults() {
  if (const auto change = model_.pressDefaults(dialogs_, screen_)) {
    stored_ = change;
    accept();
  }
}

}  // namespace kelvaro::gui
