#pragma once
// The preferences window: widgets bound to the preferences model. What the
// user does goes to the model; every widget then shows the model again.
#include <optional>
#include <vector>

#include <QtGui/QIcon>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>

#include "desktop/dialogs.h"
#include "prefs/model.h"

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTreeWidget;

namespace kelvaro::gui {

// The number a spin box shows, as a screen reader reads it.
struct SpinNumber {
  double value = 0, minimum = 0, maximum = 0;
  double step = 1;  // the smallest step; below 1 the text shows two decimals
};

// A spin box whose value and text the model decides: every keystroke, the
// arrows, the wheel and the end of an edit are handed on, and nothing is
// checked here.
class ModelSpinBox : public QAbstractSpinBox {
  Q_OBJECT
  // What the toolkit's screen reader interface of a spin box reads; a value
  // set through it is handed on as a typed and finished text.
  Q_PROPERTY(double value READ value WRITE setValue)
  Q_PROPERTY(double minimum READ minimum)
  Q_PROPERTY(double maximum READ maximum)
  Q_PROPERTY(double stepSize READ stepSize)

 public:
  explicit ModelSpinBox(QWidget* parent = nullptr);
  void stepBy(int steps) override;
  // Shows the model's text (while typing it is the typed text itself) and
  // the number it stands for.
  void setShown(const QString& text, SpinNumber number);

  double value() const { return number_.value; }
  void setValue(double value);
  double minimum() const { return number_.minimum; }
  double maximum() const { return number_.maximum; }
  double stepSize() const { return number_.step; }

 Q_SIGNALS:
  void stepped(int steps);
  // The user changed the text: it takes effect at once.
  void typed(const QString& text);
  // The edit is over: Enter, or the focus left the box.
  void finished();

 protected:
  StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }

 private:
  SpinNumber number_;
};

// A check box without a text of its own that a click anywhere on it
// toggles, as wide as the row's other editors.
class RowCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The widgets of one row; those its editor does not use stay null.
struct RowWidgets {
  QLabel* label = nullptr;
  QComboBox* list = nullptr;
  QCheckBox* check = nullptr;
  QLineEdit* field = nullptr;  // number, text, or a colour button's read-only text
  QComboBox* units = nullptr;
  QSlider* slider = nullptr;
  ModelSpinBox* spin = nullptr;
  QPushButton* button = nullptr;  // colour swatch or "..."
  QDateTimeEdit* date = nullptr;
};

class PreferencesWindow : public QDialog {
  Q_OBJECT

 public:
  // The window over model. formatIcon is the picture of the format list
  // entries; the choosers and the Defaults question go through dialogs.
  // screen centres the main window when Defaults resets its place.
  PreferencesWindow(prefs::PreferencesModel& model, text::StringTable& strings,
                    const QIcon& formatIcon, desktop::Dialogs& dialogs,
                    std::optional<DesktopSize> screen, QWidget* parent = nullptr);
  ~PreferencesWindow() override;

  // What OK or Defaults stored; nothing while open and after Cancel.
  std::optional<prefs::ThemeChange> stored() const { return stored_; }

  const prefs::PreferencesModel& model() const { return model_; }
  const RowWidgets& widgets(int row) const { return rows_.at(static_cast<size_t>(row)); }
  // The widget shown or hidden for an area of the model.
  QWidget* areaWidget(int area) const { return areas_.at(static_cast<size_t>(area)); }
  QTreeWidget* pageTree() const { return tree_; }
  QLabel* heading() const { return heading_; }
  QPushButton* defaultsButton() const { return defaults_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void buildAreas();
  void buildRow(int index);
  void connectRow(int index);
  void refresh();
  void refreshRow(int index);
  void fillList(QComboBox* list, const prefs::Row& row);
  void pressOk();
  void pressDefaults();
  void giveMnemonics();

  prefs::PreferencesModel& model_;
  text::StringTable& strings_;
  QIcon formatIcon_;
  desktop::Dialogs& dialogs_;
  std::optional<DesktopSize> screen_;
  std::optional<prefs::ThemeChange> stored_;

  QTreeWidget* tree_ = nullptr;
  QLabel* heading_ = nullptr;
  QPushButton* defaults_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  std::vector<QWidget*> areas_;     // shown or hidden
  std::vector<QWidget*> contents_;  // where the rows of each area go
  std::vector<RowWidgets> rows_;
};

}  // namespace kelvaro::gui
