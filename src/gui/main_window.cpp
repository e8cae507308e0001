#include "gui/main_window.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QMimeData>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QCloseEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include "desktop/background_intake.h"
#include "desktop/input_filter.h"
#include "desktop/input_list.h"
#include "desktop/mnemonics.h"
#include "desktop/output_folders.h"
#include "desktop/path_text.h"
#include "desktop/vendor_addresses.h"
#include "engine/formats.h"
#include "engine/input_files.h"
#include "gui/command_handlers.h"
#include "gui/desktop_size.h"
#include "gui/input_list_model.h"
#include "gui/input_list_view.h"
#include "gui/list_intake.h"
#include "gui/open_document.h"
#include "gui/path_field.h"
#include "gui/progress_dialog.h"
#include "gui/qt_pictures.h"
#include "gui/status_line.h"
#include "gui/window_dialogs.h"
#include "platform/file_descriptor.h"
#include "platform/path_checks.h"
#include "platform/paths.h"
#include "settings/config_replace.h"
#include "settings/recent_folders.h"
#include "text/ascii.h"
#include "text/placeholders.h"

namespace kelvaro::gui {

using desktop::CommandId;

namespace {

// What a window manager typically draws around the window, which is not
// known before the window is shown: a title bar and thin borders.
constexpr desktop::FrameMargins kFrameAllowance{4, 32, 4, 4};

void place(QWidget* widget, const desktop::Rect& r) {
  widget->setGeometry(r.x, r.y, r.width, r.height);
}

// The commands that change the input list, the job or the settings that a
// running conversion reads.
bool changesTheRun(CommandId command) {
  switch (command) {
    case CommandId::New:
    case CommandId::AddInputFiles:
    case CommandId::AddInputFolder:
    case CommandId::DeleteInputFiles:
    case CommandId::ImportInputFiles:
    case CommandId::Delete:
    case CommandId::SelectOutputFolder:
    case CommandId::OutputFormatOptions:
    case CommandId::Convert:
    case CommandId::Preferences:
      return true;
    default:
      return false;
  }
}

// A small picture button beside a field that shows a focus frame when the
// keyboard is on it, as the other buttons do.
class FieldToolButton : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QToolButton::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(1, 1, -1, -1);
    frame.backgroundColor = palette().color(QPalette::Button);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
  }
};

// How long a close waits for paths being added before it stops the adding.
constexpr int kCloseWaitMs = 1000;

// The type list of the import and export choosers.
std::vector<desktop::FileFilter> listFileFilter(text::StringTable& strings) {
  return {{strings.LocalizedString("Dialog", "Text Files"), "*.txt;*.lst"},
          {strings.LocalizedString("Dialog", "All Files"), "*"}};
}

// The menu bar's titles take these letters, and Alt+X is Exit: the labels
// of the window keep clear of them.
std::string menuBarLetters(const std::vector<std::string>& titles) {
  std::string letters = "x";
  for (const std::string& title : titles) letters += desktop::MnemonicOf(title);
  return letters;
}

}  // namespace

MainWindow::MainWindow(desktop::FrontEnd& frontEnd, desktop::Dialogs* dialogs)
    : frontEnd_(frontEnd),
      ownDialogs_(dialogs ? nullptr : std::make_unique<SystemDialogs>(this, &frontEnd.strings)),
      dialogs_(dialogs ? dialogs : ownDialogs_.get()),
      openFailures_(WarningBoxReport(*dialogs_, frontEnd.strings)) {
  const Settings& s = frontEnd_.settings;
  setWindowTitle(QString::fromStdString(frontEnd_.program.title));
  setAcceptDrops(true);

  buildMainMenu();
  buildMainToolbar();
  statusField_ = new StatusLine(this);
  statusBar()->addWidget(statusField_, 1);
  // Shown while paths are being added; Escape does the same.
  stopButton_ = new QPushButton(text("General", "Stop adding"), this);
  stopButton_->setToolTip(text("General", "Stop adding tip"));
  stopButton_->setAccessibleName(text("General", "Stop adding tip"));
  stopButton_->hide();
  statusBar()->addPermanentWidget(stopButton_);
  connect(stopButton_, &QPushButton::clicked, this, [this] { stopAdding(); });
  stopKey_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  stopKey_->setContext(Qt::WindowShortcut);
  stopKey_->setEnabled(false);
  connect(stopKey_, &QShortcut::activated, this, [this] { stopAdding(); });

  auto* central = new QWidget(this);
  setCentralWidget(central);
  container_ = new QWidget(central);
  inputLabel_ = new QLabel(container_);
  auto* pathField = new PathField(container_);
  inputField_ = pathField;
  // A file dropped on the field is a drop on the window, not text to insert.
  inputField_->setAcceptDrops(false);
  // Several lines pasted at once are several paths for the list.
  pathField->takePastedPaths = [this](std::vector<std::string> paths) {
    if (!converting_) addBatch(desktop::BatchSource::Pasted, std::move(paths));
  };
  fileList_ = new InputListView(container_);
  listModel_ = new InputListModel(text("General", "Filename"), text("General", "Folder"), fileList_);
  fileList_->setModel(listModel_);
  listModel_->show(&inputList_.files());
  intake_ = new ListIntake(inputList_, frontEnd_.strings, this);
  intake_->rowsAdded = [this](size_t first) { listGrew(first); };
  intake_->progressed = [this](const QString& progress) { statusField_->setMessage(progress); };
  intake_->batchEnded = [this](const ListIntake::Batch& batch) {
    batchEnded(batch.outcome, batch.source, batch.fieldText);
  };
  intake_->finished = [this](const ListIntake::Tally& tally) {
    listTaken(intake_->summary(tally), tally.stopped);
  };
  // A name of its own: "Input Files" is the path field's.
  fileList_->setAccessibleName(text("General", "Input File List"));
  // Files dropped on the list are a drop on the window.
  fileList_->setAcceptDrops(false);
  fileList_->setContextMenuPolicy(Qt::ActionsContextMenu);
  // The Edit menu's items bring their keys along (buildMainMenu).
  fileList_->addActions(QList<QAction*>(editActions_.begin(), editActions_.end()));
  subfoldersBox_ = new QCheckBox(text("General", "Include Subfolders"), container_);
  subfoldersBox_->setChecked(s.Advanced.includeSubfolders != 0);
  connect(subfoldersBox_, &QCheckBox::toggled, this, [this](bool checked) {
    frontEnd_.settings.Advanced.includeSubfolders = checked ? 1 : 0;
  });
  folderLabel_ = new QLabel(container_);
  // Editable, so that a folder can be typed or pasted; a long folder shows
  // its beginning and end, whole in its tooltip.
  folderList_ = new QComboBox(container_);
  folderList_->setEditable(true);
  folderList_->setLineEdit(new PathField(folderList_));
  folderList_->lineEdit()->setAcceptDrops(false);  // a dropped file is an input, as above
  folderList_->setInsertPolicy(QComboBox::NoInsert);
  folderList_->completer()->setCaseSensitivity(Qt::CaseSensitive);
  folderList_->view()->setTextElideMode(Qt::ElideMiddle);
  formatLabel_ = new QLabel(container_);
  formatList_ = new QComboBox(container_);
  convertButton_ = new QPushButton(container_);
  convertButton_->setIconSize(QSize(64, 64));
  convertButton_->setToolTip(text("Menu", "Convert"));
  convertButton_->setAccessibleName(
      QString::fromStdString(desktop::PlainCaption(text("Menu", "Convert").toStdString())));
  convertButton_->setIcon(IconFor(frontEnd_.images, frontEnd_.icons.buttons, "Convert"));
  addFilesButton_ = makeAddButton(CommandId::AddInputFiles, "Select Input Files", "InFiles");
  addFolderButton_ = makeAddButton(CommandId::AddInputFolder, "Select Input Folder", "InFolder");
  buildFieldButtons();
  notice_ = new QLabel(QString::fromUtf8(desktop::kMakerNotice.data(),
                                         static_cast<qsizetype>(desktop::kMakerNotice.size())),
                       central);
  notice_->setEnabled(false);
  labelFields();

  connect(convertButton_, &QPushButton::clicked, this, [this] { startConversion(*this); });
  // Only what the user does: a refill of the lists by the program is no event.
  connect(folderList_, &QComboBox::activated, this,
          [this] { frontEnd_.job.outputFolder = folderList_->currentText().toStdString(); });
  connect(folderList_->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& typed) { frontEnd_.job.outputFolder = typed.toStdString(); });
  connect(formatList_, &QComboBox::activated, this, [this] {
    const int index = formatList_->currentData().toInt();
    const auto& formats = engine::OutputFormatList();
    if (index >= 0 && static_cast<size_t>(index) < formats.size()) {
      frontEnd_.settings.Output.format = formats[static_cast<size_t>(index)];
    }
  });
  // A path typed into the field goes through the same rule as a chosen one.
  connect(inputField_, &QLineEdit::returnPressed, this, [this] { takeTypedPath(); });

  for (const desktop::Shortcut& shortcut : desktop::MainShortcuts()) {
    if (desktop::HasMenuEntry(shortcut.command)) continue;  // its menu item has it
    auto* key = new QShortcut(QKeySequence(QString::fromLatin1(shortcut.keys.data(),
                                                               static_cast<int>(shortcut.keys.size()))),
                              this);
    key->setContext(Qt::WindowShortcut);
    const CommandId command = shortcut.command;
    connect(key, &QShortcut::activated, this, [this, command] { runCommand(command); });
  }

  setMinimumWidth(desktop::kClientMinWidth);
  applyClientHeight();
  int screenHeight = 0;
  for (const desktop::ScreenArea& screen : ReadScreenAreas()) {
    screenHeight = std::max(screenHeight, screen.height - kFrameAllowance.top - kFrameAllowance.bottom);
  }
  resize(width(), desktop::ClientHeightFor(s.Window.height, barHeights(), screenHeight));
  // The stored place and width are made to fit the screens there are now,
  // before the toolkit sees them: any 32-bit value may stand in the file,
  // and a screen may have gone or changed its scale since they were saved.
  const desktop::OpeningPlace place = desktop::PlaceOnScreens(
      s.Window, desktop::kClientMinWidth, height(), ReadScreenAreas(), kFrameAllowance);
  // A Wayland window cannot place itself; its stored place stays as it was.
  if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    move(place.x, place.y);
  }
  resize(desktop::ClientWidthFor(place.width), height());
}

MainWindow::~MainWindow() {
  // The field loses its focus while the children go and reports its
  // editing finished; by then this window is half gone.
  disconnect(inputField_, nullptr, this, nullptr);
  // The list goes before the view that shows it.
  listModel_->show(nullptr);
}

QPushButton* MainWindow::makeAddButton(CommandId command, std::string_view tipKey,
                                       std::string_view icon) {
  auto* button = new QPushButton(container_);
  button->setIconSize(QSize(40, 40));
  button->setIcon(IconFor(frontEnd_.images, frontEnd_.icons.buttons, icon));
  const QString tip = text("Menu", tipKey);
  button->setToolTip(tip);
  button->setAccessibleName(QString::fromStdString(desktop::PlainCaption(tip.toStdString())));
  connect(button, &QPushButton::clicked, this, [this, command] { runCommand(command); });
  return button;
}

QString MainWindow::text(const char* group, std::string_view key) {
  return QString::fromStdString(frontEnd_.strings.LocalizedString(group, key));
}

void MainWindow::finishMainWindowStartup(bool withUpdateCheck) {
  engine::BuildRegistries();
  if (frontEnd_.settings.Window.isMaximized != 0) setWindowState(windowState() | Qt::WindowMaximized);
  if (frontEnd_.settings.File.recentOutFolders.empty()) {
    folderList_->addItem(IconFor(frontEnd_.images, frontEnd_.icons.menus, "FavFolder"), QString());
  }
  fillOutputFormatList();
  newJob();
  show();
  requestLayout();
  if (withUpdateCheck) QTimer::singleShot(0, this, [this] { runAutomaticUpdateCheck(*this); });
}

void MainWindow::buildMainMenu() {
  // setMenuBar deletes the bar it replaces.
  auto* bar = new QMenuBar(this);
  std::vector<std::string> titles;
  for (const desktop::MenuLayout& layout : desktop::MainMenuLayout()) {
    titles.push_back(frontEnd_.strings.LocalizedString("Menu", layout.titleKey));
  }
  titles = desktop::WithMnemonics(titles);
  editActions_.clear();
  size_t index = 0;
  for (const desktop::MenuLayout& layout : desktop::MainMenuLayout()) {
    QMenu* menu = bar->addMenu(QString::fromStdString(titles[index++]));
    std::vector<std::string> captions;
    for (const desktop::MenuEntry& entry : layout.entries) {
      if (!entry.rule) captions.push_back(frontEnd_.strings.LocalizedString("Menu", entry.key));
    }
    captions = desktop::WithMnemonics(captions);
    size_t item = 0;
    for (const desktop::MenuEntry& entry : layout.entries) {
      if (entry.rule) {
        menu->addSeparator();
        continue;
      }
      // The item carries its keys: the menu shows the first after the
      // caption, and a screen reader says the caption alone as its name.
      const QString caption = QString::fromStdString(captions[item++]);
      QAction* action =
          menu->addAction(IconFor(frontEnd_.images, frontEnd_.icons.menus, entry.icon), caption);
      action->setData(static_cast<int>(entry.command));
      const CommandId command = entry.command;
      connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
      QList<QKeySequence> keys;
      for (std::string_view key : desktop::MenuEntryKeys(entry)) {
        keys << QKeySequence(QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())));
      }
      action->setShortcuts(keys);
      if (layout.titleKey == "Edit") {
        // Keys of the list, while it has the keyboard (it holds the Edit
        // items too); the fields keep their own Copy, Delete, Select All.
        action->setShortcutContext(Qt::WidgetShortcut);
        editActions_.push_back(action);
      }
    }
  }
  setMenuBar(bar);
  menuLetters_ = menuBarLetters(titles);
  if (fileList_) fileList_->addActions(QList<QAction*>(editActions_.begin(), editActions_.end()));
  if (inputLabel_) labelFields();
}

void MainWindow::labelFields() {
  const std::vector<std::string> captions = desktop::WithMnemonics(
      {frontEnd_.strings.LocalizedString("General", "Input Files"),
       frontEnd_.strings.LocalizedString("General", "Output Folder"),
       frontEnd_.strings.LocalizedString("General", "Output Format"),
       frontEnd_.strings.LocalizedString("General", "Include Subfolders")},
      menuLetters_);
  QLabel* labels[] = {inputLabel_, folderLabel_, formatLabel_};
  QWidget* fields[] = {inputField_, folderList_, formatList_};
  for (size_t i = 0; i < std::size(fields); ++i) {
    QLabel* label = labels[i];
    label->setText(QString::fromStdString(captions[i]));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setBuddy(fields[i]);
    fields[i]->setAccessibleName(QString::fromStdString(desktop::PlainCaption(captions[i])));
  }
  folderList_->lineEdit()->setAccessibleName(folderList_->accessibleName());
  subfoldersBox_->setText(QString::fromStdString(captions[3]));
}

void MainWindow::openMenuBar() {
  QMenuBar* bar = menuBar();
  const QList<QAction*> menus = bar->actions();
  if (menus.isEmpty()) return;
  bar->setFocus(Qt::MenuBarFocusReason);
  bar->setActiveAction(menus.first());
}

void MainWindow::buildMainToolbar() {
  if (toolbar_) {
    removeToolBar(toolbar_);
    delete toolbar_;
  }
  toolbar_ = new QToolBar(this);
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->toggleViewAction()->setEnabled(false);
  toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
  const int size = desktop::ToolbarPixelSize(frontEnd_.settings.Interface.uiSize);
  toolbar_->setIconSize(QSize(size, size));
  for (const desktop::ToolbarEntry& entry : desktop::MainToolbarLayout()) {
    if (entry.separator) {
      toolbar_->addSeparator();
      continue;
    }
    const QString tip = text("Menu", entry.tipKey);
    QAction* action =
        toolbar_->addAction(IconFor(frontEnd_.images, frontEnd_.icons.toolbar, entry.icon), tip);
    action->setToolTip(tip);
    action->setData(static_cast<int>(entry.command));
    const CommandId command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
  }
  addToolBar(Qt::TopToolBarArea, toolbar_);
  if (container_) {
    applyClientHeight();
    requestLayout();
  }
}

void MainWindow::buildFieldButtons() {
  for (QToolButton* button : fieldButtons_) delete button;
  fieldButtons_.clear();
  for (const desktop::FieldButton& field : desktop::FieldButtons()) {
    auto* button = new FieldToolButton(container_);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setIconSize(QSize(16, 16));
    button->setIcon(IconFor(frontEnd_.images, frontEnd_.icons.menus, field.icon));
    // The tip and a screen reader name the action: "Options..." alone
    // would not say of what, so the format button names its field too.
    QString tip = text("Menu", field.tipKey);
    if (field.command == CommandId::OutputFormatOptions) {
      tip = QString::fromStdString(desktop::PlainCaption(
                frontEnd_.strings.LocalizedString("General", "Output Format"))) +
            QStringLiteral(": ") + tip;
    }
    button->setToolTip(tip);
    button->setAccessibleName(QString::fromStdString(desktop::PlainCaption(tip.toStdString())));
    const CommandId command = field.command;
    connect(button, &QToolButton::clicked, this, [this, command] { runCommand(command); });
    button->show();
    fieldButtons_.push_back(button);
  }
  setReadingOrder();
  layoutMainWindow();
}

void MainWindow::setReadingOrder() {
  // The path field, its button, the list and its check box, then each
  // field and the button beside it, then the buttons at the right.
  QWidget* previous = inputField_;
  const auto next = [&previous](QWidget* widget) {
    if (!widget) return;
    setTabOrder(previous, widget);
    previous = widget;
  };
  const auto button = [this](size_t i) {
    return i < fieldButtons_.size() ? static_cast<QWidget*>(fieldButtons_[i]) : nullptr;
  };
  for (QWidget* widget : {button(0), static_cast<QWidget*>(fileList_),
                          static_cast<QWidget*>(subfoldersBox_), static_cast<QWidget*>(folderList_),
                          button(1), static_cast<QWidget*>(formatList_), button(2)}) {
    next(widget);
  }
  next(convertButton_);
  next(addFilesButton_);
  next(addFolderButton_);
}

void MainWindow::refreshMainWindowImages() {
  convertButton_->setIcon(IconFor(frontEnd_.images, frontEnd_.icons.buttons, "Convert"));
  addFilesButton_->setIcon(IconFor(frontEnd_.images, frontEnd_.icons.buttons, "InFiles"));
  addFolderButton_->setIcon(IconFor(frontEnd_.images, frontEnd_.icons.buttons, "InFolder"));
  const QIcon folder = IconFor(frontEnd_.images, frontEnd_.icons.menus, "FavFolder");
  for (int i = 0; i < folderList_->count(); ++i) folderList_->setItemIcon(i, folder);
  const QIcon format = IconFor(frontEnd_.images, frontEnd_.icons.menus, "New");
  for (int i = 0; i < formatList_->count(); ++i) formatList_->setItemIcon(i, format);
}

desktop::BarHeights MainWindow::barHeights() const {
  desktop::BarHeights bars;
  if (QWidget* menu = menuWidget()) bars.menu = menu->sizeHint().height();
  if (toolbar_) bars.toolbar = toolbar_->sizeHint().height();
  bars.status = statusBar()->sizeHint().height();
  return bars;
}

void MainWindow::applyClientHeight() {
  setMinimumHeight(desktop::MinimumClientHeight(barHeights()));
}

void MainWindow::layoutMainWindow() {
  if (!notice_) return;  // still being built
  const desktop::MainLayout l = desktop::LayoutMainWindow(width(), height(), barHeights());
  place(container_, l.container);
  place(inputLabel_, l.inputLabel);
  place(inputField_, l.inputField);
  place(fileList_, l.fileList);
  place(subfoldersBox_, l.subfoldersBox);
  place(folderLabel_, l.folderLabel);
  place(folderList_, l.folderList);
  place(formatLabel_, l.formatLabel);
  place(formatList_, l.formatList);
  const desktop::Rect buttons[] = {l.inputButton, l.folderButton, l.formatButton};
  for (size_t i = 0; i < fieldButtons_.size() && i < std::size(buttons); ++i) {
    place(fieldButtons_[i], buttons[i]);
  }
  place(convertButton_, l.convertButton);
  place(addFilesButton_, l.addFilesButton);
  place(addFolderButton_, l.addFolderButton);
  place(notice_, l.notice);
  update();
}

void MainWindow::requestLayout() {
  QTimer::singleShot(0, this, [this] { layoutMainWindow(); });
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  layoutMainWindow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // What the user confirmed a moment ago (Return, then Exit) is still being
  // added: the window closes once it is in, or after a second at most.
  if (intake_->busy() && !closeAfterAdding_) {
    closeAfterAdding_ = true;
    event->ignore();
    connect(
        intake_, &ListIntake::idle, this, [this] { if (isVisible()) close(); },
        Qt::SingleShotConnection);
    QTimer::singleShot(kCloseWaitMs, this, [this] { stopAdding(); });
    return;
  }
  QMainWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  // The walk of what was being added ends; a Convert waiting for it stops.
  stopAdding();
  Q_EMIT closed();
}

void MainWindow::runCommand(CommandId command) {
  Q_EMIT commandIssued(static_cast<int>(command));
  if ((converting_ || awaitingList_) && changesTheRun(command)) return;
  switch (command) {
    case CommandId::New: confirmNewJob(); break;
    case CommandId::Exit: close(); break;
    case CommandId::AddInputFiles: selectInputFiles(); break;
    case CommandId::AddInputFolder: selectInputFolder(); break;
    case CommandId::DeleteInputFiles:
    case CommandId::Delete: deleteSelectedFiles(); break;
    case CommandId::ImportInputFiles: importInputFiles(); break;
    case CommandId::ExportInputFiles: exportInputFiles(); break;
    case CommandId::Copy: copySelectedFiles(); break;
    case CommandId::SelectAll: selectAllFiles(); break;
    case CommandId::SelectOutputFolder: selectOutputFolder(); break;
    case CommandId::OutputFormatOptions: openPreferences(*this, kOutputPreferencesPage); break;
    case CommandId::Convert: startConversion(*this); break;
    case CommandId::FindConverter: showFindConverterWindow(*this); break;
    case CommandId::Preferences: openPreferences(*this, kGeneralPreferencesPage); break;
    case CommandId::UserManual: showUserManual(*this); break;
    case CommandId::SendFeedback:
      OpenDocument(desktop::FeedbackAddress(frontEnd_.program.title));
      break;
    case CommandId::VisitHomepage: OpenDocument(desktop::VendorAddress("/kelvaro/")); break;
    case CommandId::CheckForUpdates: checkForUpdates(*this); break;
    case CommandId::About: showAboutWindow(*this); break;
    case CommandId::OpenMenuBar: openMenuBar(); break;
    case CommandId::Nothing: break;
  }
}

void MainWindow::fillOutputFormatList() {
  formatList_->clear();
  const QIcon icon = IconFor(frontEnd_.images, frontEnd_.icons.menus, "New");
  const auto& formats = engine::OutputFormatList();
  const auto& registry = engine::OutputFormatRegistry();
  int selected = 0;
  for (size_t i = 0; i < formats.size(); ++i) {
    const auto record = registry.find(formats[i]);
    const std::string description = record == registry.end() ? "" : record->second.description;
    const std::string caption = text::AsciiUpper(formats[i]) + " (" + description + ")";
    formatList_->addItem(icon, QString::fromStdString(caption), static_cast<int>(i));
    if (formats[i] == frontEnd_.settings.Output.format) selected = static_cast<int>(i);
  }
  formatList_->setCurrentIndex(formats.empty() ? -1 : selected);
}

void MainWindow::confirmNewJob() {
  const size_t rows = inputList_.files().size();
  if (rows > 1) {
    const std::string title =
        desktop::PlainCaption(frontEnd_.strings.LocalizedString("Menu", "New"));
    const std::string question = text::FillPlaceholders(
        frontEnd_.strings.LocalizedString("Msg", "Ask empty the list"), std::to_string(rows));
    if (!dialogs_->askYesNo(desktop::BoxIcon::Question, desktop::Preset::No, title, question)) {
      return;
    }
  }
  newJob();
}

void MainWindow::newJob() {
  fillOutputFolderList();
  engine::ResetRunState(frontEnd_.job, frontEnd_.program.folder);
  intake_->discard();
  typedInIntake_.clear();
  listModel_->beginChange();
  inputList_.clear();
  shownSamples_.clear();
  listModel_->endChange();
  showInputList();
  inputField_->clear();
  folderList_->setCurrentIndex(-1);
  setStatusText(frontEnd_.strings.LocalizedString("General", "Ready"));
  inputField_->setFocus();
}

void MainWindow::setStatusText(const std::string& status) {
  statusField_->setMessage(QString::fromStdString(status));
}

QString MainWindow::statusText() const { return statusField_->message(); }

void MainWindow::fillOutputFolderList() {
  const auto content =
      desktop::OutputFolderListContent(frontEnd_.settings, frontEnd_.job.outputFolder);
  if (!content) return;
  folderList_->clear();
  const QIcon icon = IconFor(frontEnd_.images, frontEnd_.icons.menus, "FavFolder");
  for (const std::string& item : content->items) {
    folderList_->addItem(icon, QString::fromStdString(item));
    folderList_->setItemData(folderList_->count() - 1, QString::fromStdString(item),
                             Qt::ToolTipRole);
  }
  folderList_->setCurrentIndex(content->selected);
}

bool MainWindow::addInputPaths(const std::vector<std::string>& paths) {
  if (!converting_) return addBatch(desktop::BatchSource::Handed, paths);
  size_t bytes = 0;
  for (const std::string& path : paths) bytes += path.size() + 1;
  if (!waitingPaths_.empty() && (waitingPaths_.size() + paths.size() > desktop::kMaxWaitingPaths ||
                                 waitingBytes_ + bytes > desktop::kMaxWaitingPathBytes)) {
    return false;
  }
  waitingPaths_.insert(waitingPaths_.end(), paths.begin(), paths.end());
  waitingBytes_ += bytes;
  return true;
}

bool MainWindow::addBatch(desktop::BatchSource source, std::vector<std::string> paths,
                          const QString& fieldText, const std::string& listFile) {
  desktop::IntakeBatch batch;
  batch.paths = std::move(paths);
  batch.listFile = listFile;
  batch.recursive = subfoldersBox_->isChecked();
  batch.relativeTo = platform::WorkingFolder();
  batch.accepted = engine::AcceptedExtensions();
  const bool wasAdding = intake_->busy();
  if (!intake_->submit(source, std::move(batch), fieldText)) return false;
  if (!wasAdding) {
    firstNewRow_ = inputList_.files().size();
    scrolledToAdded_ = false;
    statusField_->setMessage(
        listFile.empty()
            ? QString::fromStdString(desktop::IntakeProgressText(frontEnd_.strings, 0, 0, 0, 0))
            : text("General", "Importing"));
  }
  stopButton_->show();
  stopKey_->setEnabled(true);
  return true;
}

bool MainWindow::adding() const { return intake_->busy(); }

void MainWindow::stopAdding() { intake_->stop(); }

void MainWindow::listGrew(size_t first) {
  // The run's copy of the list keeps step, a share at a time.
  const std::vector<engine::BatchFile>& files = inputList_.files();
  frontEnd_.inputList.insert(frontEnd_.inputList.end(),
                             files.begin() + static_cast<std::ptrdiff_t>(first), files.end());
  listModel_->grew();
  fileList_->fitColumns();
  // The first rows that come show at once, wherever the list was scrolled.
  if (!scrolledToAdded_) {
    scrolledToAdded_ = true;
    fileList_->showRows(static_cast<int>(first), static_cast<int>(inputList_.files().size()));
  }
  if (!folderList_->currentText().isEmpty()) return;
  // A folder's photos go below the folder itself, so that its subfolders
  // are kept there; a file's beside it.
  const engine::BatchFile& file = inputList_.files()[first];
  const std::string folder =
      file.baseFolder.empty() ? desktop::FolderPart(file.path) : file.baseFolder;
  pushRecentOutputFolder(frontEnd_.settings, folder);
  frontEnd_.job.outputFolder = folder;
  fillOutputFolderList();
}

void MainWindow::batchEnded(const desktop::AddOutcome& outcome, desktop::BatchSource source,
                            const QString& fieldText) {
  text::StringTable& strings = frontEnd_.strings;
  // Boxes wait for the intake's turn to end: each runs a loop of its own.
  for (const std::string& list : outcome.unreadableLists) {
    QTimer::singleShot(0, this, [this, list] {
      dialogs_->showMessage(
          desktop::BoxIcon::Error, frontEnd_.strings.LocalizedString("Msg", "Error"),
          text::FillPlaceholders(frontEnd_.strings.LocalizedString("Msg", "Unable to open file"),
                                 list));
    });
  }
  if (source != desktop::BatchSource::Typed) return;
  if (fieldText == typedInIntake_) typedInIntake_.clear();
  // A path whose photos are all in the list already is taken as well.
  typedListed_ = outcome.added > 0 || (outcome.alreadyListed > 0 && outcome.skipped.empty());
  if (typedListed_ && inputField_->text() == fieldText) inputField_->clear();
  if (outcome.missingFolders.empty()) return;
  const std::string warning = text::FillPlaceholders(
      strings.LocalizedString("Msg", "Invalid input folder"), outcome.missingFolders.front());
  QTimer::singleShot(0, this, [this, warning] {
    dialogs_->showMessage(desktop::BoxIcon::Warning,
                          frontEnd_.strings.LocalizedString("Msg", "Warning"), warning);
  });
}

void MainWindow::listTaken(const QString& summary, bool stopped) {
  lastAddStopped_ = stopped;
  typedInIntake_.clear();  // a stopped batch never told its end
  stopButton_->hide();
  stopKey_->setEnabled(false);
  statusField_->setMessage(summary);
  fileList_->fitColumns();
  fileList_->showRows(static_cast<int>(firstNewRow_), static_cast<int>(inputList_.files().size()));
}

void MainWindow::setConverting(bool converting) {
  converting_ = converting;
  if (converting_ || waitingPaths_.empty()) return;
  std::vector<std::string> waiting = std::move(waitingPaths_);
  waitingPaths_.clear();
  waitingBytes_ = 0;
  addBatch(desktop::BatchSource::Handed, std::move(waiting));
}

void MainWindow::takeTypedPath() {
  if (converting_) return;
  const QString typed = inputField_->text();
  std::string path = desktop::TypedPath(typed.toStdString(), QDir::homePath().toStdString());
  if (path.empty() || typed == typedInIntake_) return;
  if (addBatch(desktop::BatchSource::Typed, {std::move(path)}, typed)) typedInIntake_ = typed;
}

bool MainWindow::takeTypedInputPath() {
  if (converting_) return true;
  // The Convert button during a Convert's wait: the first goes on alone.
  if (awaitingList_) return false;
  const bool typed = !text::TrimBlanks(inputField_->text().toStdString()).empty();
  if (typed) {
    typedListed_ = false;
    takeTypedPath();
  }
  if (intake_->busy()) {
    // The window answers meanwhile; what would change the run waits.
    awaitingList_ = true;
    QEventLoop wait;
    connect(intake_, &ListIntake::idle, &wait, &QEventLoop::quit);
    wait.exec();
    awaitingList_ = false;
    if (lastAddStopped_ || !isVisible()) return false;
  }
  return !typed || typedListed_;
}

void MainWindow::showInputList() {
  listModel_->show(&inputList_.files());
  frontEnd_.inputList = inputList_.files();
  fileList_->fitColumns();
}

void MainWindow::showFiles(const std::vector<engine::BatchFile>& files) {
  shownSamples_ = files;
  listModel_->show(&shownSamples_);
  fileList_->fitColumns();
}

std::vector<size_t> MainWindow::selectedRows() const {
  std::vector<size_t> rows;
  for (const QModelIndex& index : fileList_->selectionModel()->selectedRows(0)) {
    if (index.row() >= 0) rows.push_back(static_cast<size_t>(index.row()));
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

void MainWindow::copySelectedFiles() {
  std::vector<std::string> paths;
  for (const size_t row : selectedRows()) {
    // The screenshot's sample rows are no files of the list.
    if (shownSamples_.empty() && row < inputList_.files().size()) {
      paths.push_back(inputList_.files()[row].path);
    }
  }
  if (paths.empty()) return;
  // A name that is no UTF-8 goes as its file address, which pastes back
  // to the same bytes; the address list serves file managers.
  const desktop::ClipboardPaths clip = desktop::PathsForClipboard(paths);
  auto* copied = new QMimeData;
  copied->setText(QString::fromStdString(clip.text));
  copied->setData(QStringLiteral("text/uri-list"), QByteArray::fromStdString(clip.uriList));
  QGuiApplication::clipboard()->setMimeData(copied);
}

void MainWindow::deleteSelectedFiles() {
  const std::vector<size_t> rows = selectedRows();
  if (rows.empty() || !shownSamples_.empty()) return;
  listModel_->beginChange();
  inputList_.remove(rows);
  listModel_->endChange();
  showInputList();
  // The keyboard stays in the list, on the first row after the last one
  // removed (or the last row).
  const int count = listModel_->rowCount();
  if (count > 0) {
    const int after = static_cast<int>(rows.back() + 1 - rows.size());
    fileList_->setCurrentIndex(listModel_->index(std::min(after, count - 1), 0));
  }
}

void MainWindow::selectAllFiles() {
  fileList_->selectAll();
  fileList_->setFocus();
}

void MainWindow::selectInputFiles() {
  const std::vector<desktop::FileFilter> filter = desktop::InputFileFilter(
      frontEnd_.strings, engine::AcceptedExtensions(), engine::InputExtensionRegistry());
  const std::string start =
      inputList_.empty() ? std::string() : desktop::FolderPart(inputList_.files().back().path);
  const std::vector<std::string> chosen = dialogs_->chooseFiles(
      frontEnd_.strings.LocalizedString("Dialog", "Select Input Files"), start, filter,
      desktop::FilterNames::WithPatterns);
  if (!chosen.empty()) addBatch(desktop::BatchSource::Chosen, chosen);
  requestLayout();
}

void MainWindow::selectInputFolder() {
  const std::string start =
      inputList_.empty() ? std::string() : desktop::FolderPart(inputList_.files().back().path);
  const auto chosen = dialogs_->chooseFolder(
      frontEnd_.strings.LocalizedString("Dialog", "Select Input Folder"), start);
  if (chosen && !chosen->empty()) {
    addBatch(desktop::BatchSource::Chosen, {desktop::WithTrailingSlash(*chosen)});
  }
  requestLayout();
}

void MainWindow::importInputFiles() {
  const std::vector<desktop::FileFilter> filter = listFileFilter(frontEnd_.strings);
  const auto chosen = dialogs_->chooseFile(
      frontEnd_.strings.LocalizedString("Dialog", "Import Input Files"), std::string(), filter,
      desktop::FilterNames::WithPatterns);
  if (!chosen) return;
  // The list is read and its paths walked off the window's thread; a list
  // that cannot be read is told when its turn comes.
  addBatch(desktop::BatchSource::Imported, {}, {}, *chosen);
}

void MainWindow::exportInputFiles() {
  const std::vector<desktop::FileFilter> filter = listFileFilter(frontEnd_.strings);
  const auto chosen = dialogs_->chooseSaveFile(
      frontEnd_.strings.LocalizedString("Dialog", "Export Input Files"), std::string(), filter);
  if (!chosen) return;
  // A name without an extension gets ".txt"; the chooser asked about the
  // name as given, so a file under the longer one is asked about here.
  const std::string file = desktop::ListFileName(*chosen);
  if (file != *chosen && platform::IsRegularFile(file) &&
      !dialogs_->askYesNo(desktop::BoxIcon::Question, desktop::Preset::No,
                          desktop::PlainCaption(
                              frontEnd_.strings.LocalizedString("Menu", "Export Input Files")),
                          frontEnd_.strings.LocalizedString("Msg", "Ask overwrite file"))) {
    return;
  }
  const auto [content, entries] = desktop::FormatListFile(inputList_.files());
  if (!ReplaceFileContents(file, content)) {
    dialogs_->showMessage(
        desktop::BoxIcon::Error, frontEnd_.strings.LocalizedString("Msg", "Error"),
        text::FillPlaceholders(frontEnd_.strings.LocalizedString("Msg", "Unable to save file"),
                               file));
    return;
  }
  setStatusText(text::FillPlaceholders(frontEnd_.strings.LocalizedString("Msg", "Export complete"),
                                       std::to_string(entries)));
}

void MainWindow::dropFiles(const std::vector<std::string>& paths) {
  if (!paths.empty()) addBatch(desktop::BatchSource::Dropped, paths);
}

void MainWindow::selectOutputFolder() {
  std::string start = frontEnd_.job.outputFolder;
  const std::string shown = folderList_->currentText().toStdString();
  if (!shown.empty()) start = desktop::FolderPart(shown);
  const auto chosen = dialogs_->chooseFolder(
      frontEnd_.strings.LocalizedString("Dialog", "Select Output Folder"), start);
  if (chosen && !chosen->empty()) {
    const std::string folder = desktop::WithTrailingSlash(*chosen);
    if (platform::IsFolder(folder) && pushRecentOutputFolder(frontEnd_.settings, folder)) {
      frontEnd_.job.outputFolder = folder;
      fillOutputFolderList();
    }
  }
  requestLayout();
}

desktop::WindowPlacement MainWindow::placement() const {
  desktop::WindowPlacement p;
  p.maximized = (windowState() & Qt::WindowMaximized) != 0;
  p.minimized = (windowState() & Qt::WindowMinimized) != 0;
  p.x = pos().x();
  p.y = pos().y();
  p.width = width();
  p.height = height();
  return p;
}

void MainWindow::endSession() {
  if (ending_) return;
  ending_ = true;
  Q_EMIT sessionEnding();
  // Each modal window runs a loop of its own inside the one below it, so
  // they are closed one at a time, the top one first, as each loop returns.
  auto* unwind = new QTimer(this);
  unwind->setInterval(10);
  connect(unwind, &QTimer::timeout, this, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    const bool progress = qobject_cast<ProgressDialog*>(modal) != nullptr;
    if (modal && modal != this && !progress) {
      if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      } else {
        modal->close();
      }
      return;
    }
    // The progress dialog stops its run and closes by itself.
    if (progress || converting_) return;
    close();
  });
  unwind->start();
}

namespace {

// The local files a drop or paste carries, each name's bytes as they are.
std::vector<std::string> droppedPaths(const QMimeData* data) {
  const QString uriList = QStringLiteral("text/uri-list");
  if (!data || !data->hasFormat(uriList)) return {};
  return desktop::PathsFromUriList(data->data(uriList).toStdString());
}

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (droppedPaths(event->mimeData()).empty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (converting_) {
    event->ignore();
    return;
  }
  const std::vector<std::string> paths = droppedPaths(event->mimeData());
  if (paths.empty()) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  dropFiles(paths);
}

}  // namespace kelvaro::gui
