// The main window offscreen: texts, commands, shortcuts, drops, dialogs and
// what it leaves in the settings.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QAccessible>
#include <QtGui/QClipboard>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTableView>
#include <QtWidgets/QCheckBox>

#include "desktop/background_intake.h"
#include "desktop/list_columns.h"
#include "desktop/path_text.h"
#include "desktop/mnemonics.h"
#include "desktop/update_check.h"
#include "engine/jpeg_fixtures.h"
#include "gui/command_handlers.h"
#include "gui/conversion_command.h"
#include "gui/input_list_view.h"
#include "gui/main_window.h"
#include "gui/path_field.h"
#include "gui/preferences_window.h"
#include "gui/progress_dialog.h"
#include "gui/status_line.h"
#include "gui/update_command.h"
#include "settings/recent_folders.h"
#include "modal_answers.h"
#include "support/http_server.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace kelvaro::gui {
namespace {

// Content for the test photos. The same bytes under a .png name are refused, so the file name's
// extension takes part in what gets listed.
const std::string kJpegBytes = "\xFF\xD8\xFF\xE0 not decoded here";

class MainWindowTest : public WindowTest {
 protected:
  // The commands issued while run() ran.
  std::vector<int> commandsOf(const std::function<void()>& run) {
    // The spy records each commandIssued emission. Its first argument is the command's id.
    QSignalSpy spy(window.get(), &MainWindow::commandIssued);
    run();
    std::vector<int> ids;
    for (const QList<QVariant>& call : spy) ids.push_back(call.at(0).toInt());
    return ids;
  }

  // The enter event goes before the drop, in the order a real drag sends them. Both are delivered
  // synchronously with sendEvent, so no drag is performed. The caller keeps ownership of data and
  // deletes it afterwards.
  void drop(QMimeData* data) {
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &enter);
    QDropEvent dropped(QPointF(50, 50), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &dropped);
  }

  std::string jpeg(const std::string& name) { return dir.write(name, kJpegBytes); }

  // Waits until the window has taken every path given to it, and for the
  // boxes it then shows.
  void settle() {
    // The wait lasts up to 30 s. A failed ASSERT returns only from settle(), and the test then
    // goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->adding(); }, 30000));
    // One more turn of the loop runs work posted as adding ended, such as the status text.
    QCoreApplication::processEvents();
  }
  void add(const std::vector<std::string>& paths) {
    // addInputPaths returns false when the window refuses the paths. A later test shows this
    // happens once too many are waiting.
    ASSERT_TRUE(window->addInputPaths(paths));
    settle();
  }

  // The list's rows as the view shows them: name and folder.
  std::vector<std::pair<std::string, std::string>> rows() {
    // Column 0 is read as the name and column 1 as the folder, using each index's display data.
    std::vector<std::pair<std::string, std::string>> shown;
    const QAbstractItemModel* model = window->fileList()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      shown.emplace_back(model->index(row, 0).data().toString().toStdString(),
                         model->index(row, 1).data().toString().toStdString());
    }
    return shown;
  }
  void selectRow(int row) {
    // Select adds to the existing selection, and Rows widens it to the whole row. Successive calls
    // therefore build a multi-row selection for Copy and Delete.
    QTableView* list = window->fileList();
    list->selectionModel()->select(list->model()->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
};

// Each item as the menu shows it: its caption, and after a TAB the key it
// shows.
QStringList actionTexts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* a : actions) {
    if (a->isSeparator()) {
      texts << QStringLiteral("--");
    } else {
      // QKeySequence::toString gives the portable text, such as "Ctrl+N", so the expected lists
      // can name keys as plain text.
      texts << a->text() + (a->shortcut().isEmpty()
                                ? QString()
                                : QStringLiteral("\t") + a->shortcut().toString());
    }
  }
  return texts;
}

TEST_F(MainWindowTest, CaptionsAndMenusComeFromTheStringTable) {
  MainWindow& w = open();
  EXPECT_EQ(w.windowTitle(), "Vistrane JPG to PSD 2.9");
  const QList<QAction*> menus = w.menuBar()->actions();
  // The four menus are File, Edit, Converter and Help. The indexes 0 to 3 below rely on this
  // order.
  ASSERT_EQ(menus.size(), 4);
  // Every menu and item has a mnemonic, unique within its menu.
  EXPECT_EQ(actionTexts(menus), (QStringList{"&File", "&Edit", "&Converter", "&Help"}));
  EXPECT_EQ(actionTexts(menus[0]->menu()->actions()),
            (QStringList{"&New\tCtrl+N", "--", "&Add Input Files...\tCtrl+O",
                         "Add &Input Folder...", "&Delete Files From the List", "--",
                         "&Select Output Folder...", "--", "Import &Files...", "&Export Files...",
                         "--", "E&xit\tCtrl+Q"}));
  EXPECT_EQ(actionTexts(menus[1]->menu()->actions()),
            (QStringList{"&Copy\tCtrl+C", "&Delete\tDel", "--", "&Select All\tCtrl+A"}));
  EXPECT_EQ(actionTexts(menus[2]->menu()->actions()),
            (QStringList{"&Convert\tF5", "--", "&Find a File Converter...", "--",
                         "&Preferences..."}));
  EXPECT_EQ(actionTexts(menus[3]->menu()->actions()),
            (QStringList{"&User Manual...\tF1", "--", "&Send Feedback",
                         "&Visit the Program's Homepage", "&Check For a New Version", "--",
                         "&About..."}));
  // Every item except separators must carry an icon, and the failure message names the item.
  for (QAction* menu : menus) {
    for (QAction* item : menu->menu()->actions()) {
      if (item->isSeparator()) continue;
      EXPECT_FALSE(item->icon().isNull()) << item->text().toStdString();
    }
  }

  QStringList tips;
  // Separators are written as "--" so the grouping is checked along with the tips.
  for (QAction* a : w.toolbar()->actions()) tips << (a->isSeparator() ? "--" : a->toolTip());
  EXPECT_EQ(tips, (QStringList{"New", "Add Input Files...", "Add Input Folder...",
                               "Select Output Folder...", "--",
                               "Preferences...", "--", "Convert", "--", "User Manual...",
                               "Send Feedback", "Visit the Program's Homepage",
                               "Check For a New Version"}));

  QStringList fieldTips;
  for (QToolButton* b : w.fieldButtons()) fieldTips << b->toolTip();
  EXPECT_EQ(fieldTips, (QStringList{"Add Input Files...", "Select Output Folder...",
                                    "Output Format: Options..."}));

  // The labels' mnemonics keep clear of the menu bar's and of Alt+X, and
  // each leads to its field.
  QStringList labels;
  for (QLabel* label : w.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains("&Input Files:"));
  EXPECT_TRUE(labels.contains("&Output Folder:"));
  EXPECT_TRUE(labels.contains("O&utput Format:"));
  EXPECT_EQ(w.statusText(), "Ready");
  // The convert button shows only a picture, and its name is given by accessibility instead of
  // text.
  EXPECT_TRUE(w.convertButton()->text().isEmpty());
  EXPECT_FALSE(w.convertButton()->icon().isNull());
  for (QPushButton* add : w.addButtons()) EXPECT_FALSE(add->icon().isNull());
  EXPECT_EQ(w.addButtons()[0]->toolTip(), "Add Input Files...");
  EXPECT_EQ(w.addButtons()[1]->toolTip(), "Add Input Folder...");
  EXPECT_EQ(w.fileList()->model()->headerData(0, Qt::Horizontal), "Filename");
  EXPECT_EQ(w.fileList()->model()->headerData(1, Qt::Horizontal), "Folder");
  EXPECT_EQ(w.subfoldersBox()->text(), "Include &subfolders");
  EXPECT_TRUE(w.subfoldersBox()->isChecked());
}

TEST_F(MainWindowTest, EveryMenuItemToolbarButtonAndFieldButtonReachesItsCommand) {
  MainWindow& w = open();
  // The windows the commands open are closed at once, in the order the menus
  // and the toolbar reach them; the update check asks a port on this machine
  // where nothing listens.
  const std::string nowhere =
      "http://127.0.0.1:" + std::to_string(support::closedLoopbackPort()) + "/files/kelvaro.dat";
  // The update check is pointed at a loopback port where nothing listens. It therefore fails with
  // the offline box instead of reaching any server. The trailing 1 lets setenv overwrite a value
  // that is already set.
  setenv(desktop::kUpdateAddressVariable, nowhere.c_str(), 1);
  std::vector<std::string> windows;
  support::ModalAnswers answers;
  // This handler records the window's title and closes it. The expected list later shows which
  // windows went through it.
  const auto closeWindow = [&](QWidget* modal) {
    windows.push_back(modal->windowTitle().toStdString());
    modal->close();
  };
  // The preferences window's page is noted and the window cancelled.
  std::vector<int> preferencePages;
  // A non-preferences window is treated as closeWindow treats it. A handler queued for one kind of
  // window therefore still clears the other kind.
  const auto cancelPreferences = [&](QWidget* modal) {
    auto* p = qobject_cast<PreferencesWindow*>(modal);
    if (!p) {
      windows.push_back(modal->windowTitle().toStdString());
      modal->close();
      return;
    }
    // The page is read before reject() so the record shows where the window opened.
    preferencePages.push_back(p->model().page());
    p->reject();
  };
  // Menus: Find a File Converter, Preferences, the update check, About;
  // toolbar: Preferences, the update check; field button: Options...
  answers.then(closeWindow);
  answers.then(cancelPreferences);
  answers.then(closeWindow);
  answers.then(cancelPreferences);
  answers.then(cancelPreferences);
  // Dialogs stay cancelled, so the input and folder commands change nothing.
  const std::vector<int> menuIds = {0, 5, 6, 4, 7, 10, 11, 3, 12, 13, 15,
                                    14, 16, 17, 18, 21, 22, 23, 24};
  std::vector<int> seen;
  for (QAction* menu : w.menuBar()->actions()) {
    for (QAction* item : menu->menu()->actions()) {
      if (item->isSeparator()) continue;
      const int id = item->data().toInt();
      // Exit is recorded without being triggered, since it would close the window the loop still
      // needs.
      if (id == static_cast<int>(desktop::CommandId::Exit)) {
        seen.push_back(id);
        continue;  // closes the window; the shortcut test covers it
      }
      // Each trigger must issue exactly one command, and it must be the id the action carries.
      const auto issued = commandsOf([&] { item->trigger(); });
      // The loop waits up to 15 s for the update check to end before the next item. Its box then
      // lands in the record before the next command's output.
      QTRY_VERIFY_WITH_TIMEOUT(!UpdateCheckRunning(w), 15000);  // its box comes when the reply is in
      ASSERT_EQ(issued.size(), 1u) << item->text().toStdString();
      EXPECT_EQ(issued[0], id) << item->text().toStdString();
      seen.push_back(id);
    }
  }
  std::sort(seen.begin(), seen.end());
  std::vector<int> expected = menuIds;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected);

  std::vector<int> toolbarIds;
  for (QAction* a : w.toolbar()->actions()) {
    if (a->isSeparator()) continue;
    const auto issued = commandsOf([&] { a->trigger(); });
    QTRY_VERIFY_WITH_TIMEOUT(!UpdateCheckRunning(w), 15000);
    ASSERT_EQ(issued.size(), 1u);
    toolbarIds.push_back(issued[0]);
  }
  // Unlike the menu ids, the toolbar ids are compared in order.
  EXPECT_EQ(toolbarIds, (std::vector<int>{0, 5, 6, 7, 17, 14, 18, 21, 22, 23}));

  std::vector<int> fieldIds;
  for (QToolButton* b : w.fieldButtons()) {
    const auto issued = commandsOf([&] { b->click(); });
    ASSERT_EQ(issued.size(), 1u);
    fieldIds.push_back(issued[0]);
  }
  EXPECT_EQ(fieldIds, (std::vector<int>{5, 7, 8}));
  // Preferences (menu, toolbar) opens on the General page, Options... on Output.
  EXPECT_EQ(preferencePages, (std::vector<int>{0, 0, 3}));
  // The start page is back at 0, so opening on page 3 through Options does not remain for later
  // openings.
  EXPECT_EQ(frontEnd.preferencesStartPage, 0);
  EXPECT_EQ(answers.pending(), 0u);

  // The variable is removed so later tests use the update check's own address.
  unsetenv(desktop::kUpdateAddressVariable);
  EXPECT_EQ(windows, (std::vector<std::string>{"Find a File Converter", "About..."}));
  // Convert with nothing to convert warns, and the update check finds no
  // server: from the menu, then from the toolbar.
  const std::string nothing = "No input file(s) found. Please, add valid file(s) and try again!";
  const std::string offline = "Internet connection problems!";
  std::vector<std::string> boxTexts;
  for (const auto& box : dialogs.boxes) boxTexts.push_back(box.text);
  // The menu run comes first, then the toolbar run. Each issues Convert before the update check,
  // giving the order nothing, offline, nothing, offline.
  EXPECT_EQ(boxTexts, (std::vector<std::string>{nothing, offline, nothing, offline}));
  EXPECT_TRUE(answers.unexpected().empty());

  // The documents: the manual (looked for in the program's folder), feedback
  // and homepage, each time it was asked.
  const std::string manual = dir.path() + "kelvaro.html";
  const std::string mail = "mailto:support@vistrane.example?subject=Vistrane JPG to PSD 2.9 Feedback";
  const std::string home = "https://www.vistrane.example/kelvaro/";
  // The menu and the toolbar each reach the manual, feedback and homepage once, in that order,
  // which makes six entries.
  EXPECT_EQ(opened, (std::vector<std::string>{manual, mail, home, manual, mail, home}));
}

TEST_F(MainWindowTest, ShortcutsRunTheirCommandsAndF10OpensTheMenuBar) {
  MainWindow& w = open();
  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::vector<int> commands;
  };
  const Case cases[] = {
      {Qt::Key_N, Qt::ControlModifier, {0}},
      {Qt::Key_F5, Qt::NoModifier, {14}},
      {Qt::Key_F1, Qt::NoModifier, {18}},
      {Qt::Key_O, Qt::ControlModifier, {5}},  // the file chooser, answered with nothing
  };
  for (const Case& c : cases) {
    // The key goes to the main window itself, and only the commands issued during that click are
    // collected.
    const auto issued = commandsOf([&] { QTest::keyClick(&w, Qt::Key(c.key), c.modifiers); });
    EXPECT_EQ(issued, c.commands) << c.key;
    // The window is reactivated after each key so the next shortcut reaches the window, whatever
    // the command did with activation.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  // Of the four keys, only F1 hands something to the open action.
  EXPECT_EQ(opened.size(), 1u);  // F1 opened the manual only

  // F10 opens the first menu; Escape closes it again.
  EXPECT_EQ(commandsOf([&] { QTest::keyClick(&w, Qt::Key_F10); }), (std::vector<int>{98}));
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, w.menuBar()->actions().first()->menu());
  QTest::keyClick(popup, Qt::Key_Escape);
  // This second Escape goes to any popup that is still open, or else to the window, so no menu
  // stays active for the checks that follow.
  QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                    : static_cast<QWidget*>(&w),
                  Qt::Key_Escape);

  // Alt+X and Ctrl+Q both exit.
  for (const int key : {static_cast<int>(Qt::Key_X), static_cast<int>(Qt::Key_Q)}) {
    // Exit closes the window, so each key gets a new one, and window.get() refers to it.
    open();
    QSignalSpy closed(window.get(), &MainWindow::closed);
    const auto modifier = key == Qt::Key_X ? Qt::AltModifier : Qt::ControlModifier;
    const auto issued =
        commandsOf([&] { QTest::keyClick(window.get(), Qt::Key(key), modifier); });
    EXPECT_EQ(issued, (std::vector<int>{3}));
    EXPECT_FALSE(window->isVisible());
    // closed fires exactly once per exit.
    EXPECT_EQ(closed.count(), 1);  // which ends the front end's loop
  }
}

TEST_F(MainWindowTest, TabFollowsTheReadingOrderAndEveryControlHasAName) {
  MainWindow& w = open();
  const std::vector<QToolButton*> buttons = w.fieldButtons();
  ASSERT_EQ(buttons.size(), 3u);
  // This is the expected Tab order, starting from the input field. It covers the field buttons and
  // ends with the two add buttons.
  const QWidget* expected[] = {w.inputField(),       buttons[0], w.fileList(),
                               w.subfoldersBox(),    w.outputFolderList(), buttons[1],
                               w.outputFormatList(), buttons[2], w.convertButton(),
                               w.addButtons()[0],    w.addButtons()[1]};
  w.inputField()->setFocus();
  // The loop starts at index 1 because index 0 is given focus directly.
  for (size_t i = 1; i < std::size(expected); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const QWidget* focus = QApplication::focusWidget();
    // An editable list's own text field takes the keyboard for it.
    if (focus && focus->parentWidget() == w.outputFolderList()) focus = focus->parentWidget();
    EXPECT_EQ(focus, expected[i]) << "step " << i;
  }
  const std::pair<const QWidget*, const char*> names[] = {
      {w.inputField(), "Input Files"},        {w.outputFolderList(), "Output Folder"},
      {w.fileList(), "Files to convert"},    {w.addButtons()[1], "Add Input Folder..."},
      {w.outputFormatList(), "Output Format"}, {w.convertButton(), "Convert"},
      {buttons[0], "Add Input Files..."},     {buttons[1], "Select Output Folder..."},
      {buttons[2], "Output Format: Options..."},
  };
  for (const auto& [widget, name] : names) {
    EXPECT_EQ(widget->accessibleName().toStdString(), name);
  }
  // Alt and a label's letter puts the keyboard into its field; Alt+F opens
  // the File menu instead of typing into the input field.
  QTest::keyClick(&w, Qt::Key_U, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), w.outputFormatList());
  // Alt+F reaches the File menu. The empty input field afterwards shows that no 'f' was typed
  // anywhere.
  QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup, w.menuBar()->actions().first()->menu());
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_TRUE(w.inputField()->text().isEmpty());
}

TEST_F(MainWindowTest, AScreenReaderSaysMenuItemsByTheirCaptionsAndTheirKeysApart) {
  MainWindow& w = open();
  std::map<std::string, std::string> keys;  // item name -> key
  for (QAction* title : w.menuBar()->actions()) {
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(title->menu());
    ASSERT_NE(menu, nullptr);
    ASSERT_GT(menu->childCount(), 0);
    for (int i = 0; i < menu->childCount(); ++i) {
      QAccessibleInterface* item = menu->child(i);
      if (item->role() == QAccessible::Separator) continue;
      const std::string name = item->text(QAccessible::Name).toStdString();
      // A name that desktop::PlainCaption leaves unchanged is the caption alone. The key is read
      // separately as the Accelerator text.
      EXPECT_EQ(name, desktop::PlainCaption(name)) << "not the caption alone";
      // The map is keyed by name, so two items with the same name would keep only the last key.
      keys[name] = item->text(QAccessible::Accelerator).toStdString();
    }
  }
  const std::pair<std::string, std::string> expected[] = {
      {"New", "Ctrl+N"},       {"Add Input Files...", "Ctrl+O"}, {"Exit", "Ctrl+Q"},
      {"Copy", "Ctrl+C"},      {"Select All", "Ctrl+A"},         {"Convert", "F5"},
      {"User Manual...", "F1"},
  };
  // Only items with shortcuts are checked, and an item missing from the map stops the test with
  // its name.
  for (const auto& [name, key] : expected) {
    ASSERT_TRUE(keys.count(name)) << name;
    EXPECT_EQ(keys[name], key) << name;
  }
}

TEST_F(MainWindowTest, LongPathsShowTheirEndsWithTheWholePathAsTooltip) {
  const std::string folder = dir.path() + "a-rather-long-folder-name/with/several/levels/below/it/";
  std::filesystem::create_directories(folder);
  MainWindow& w = open();
  const std::string photo = jpeg("a-rather-long-folder-name/with/several/levels/below/it/photo.jpg");
  add({photo});
  ASSERT_EQ(frontEnd.inputList.size(), 1u);
  w.inputField()->setText(QString::fromStdString(photo));
  // The check runs with the focus elsewhere, where the field shows a shortened form of the path.
  w.convertButton()->setFocus();
  auto* field = qobject_cast<PathField*>(w.inputField());
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->toolTip().toStdString(), photo);
  const QString shown = field->shownText();
  // U+2026, the ellipsis, marks the cut. The end keeps the file name and the start keeps the
  // path's first four characters.
  EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("photo.jpg")) << shown.toStdString();
  EXPECT_TRUE(shown.startsWith(QString::fromStdString(photo.substr(0, 4))));
  auto* folderField = qobject_cast<PathField*>(w.outputFolderList()->lineEdit());
  ASSERT_NE(folderField, nullptr);
  EXPECT_EQ(folderField->toolTip().toStdString(), folder);
  // The output folder became the photo's folder, and both its editor and its first item carry the
  // whole path as a tooltip.
  EXPECT_EQ(w.outputFolderList()->itemData(0, Qt::ToolTipRole).toString().toStdString(), folder);
  // A short path shows whole, without a tooltip.
  field->setText("/a.jpg");
  EXPECT_EQ(field->shownText(), "/a.jpg");
  EXPECT_TRUE(field->toolTip().isEmpty());
}

TEST_F(MainWindowTest, ATypedOrPastedOutputFolderIsTheOneConvertedInto) {
  const std::string out = dir.path() + "typed out/";
  std::filesystem::create_directories(out);
  MainWindow& w = open();
  QLineEdit* folderField = w.outputFolderList()->lineEdit();
  ASSERT_NE(folderField, nullptr);
  folderField->setFocus();
  // keyClicks types one character at a time. The job's output folder follows the text as typed,
  // still without a final slash.
  QTest::keyClicks(folderField, QString::fromStdString(dir.path() + "typed out"));
  EXPECT_EQ(frontEnd.job.outputFolder, dir.path() + "typed out");
  // Converting takes it (with its final "/") into the recent folders.
  add({dir.write("in/a.jpg", support::makeJpegBytes(16, 12))});
  ASSERT_EQ(frontEnd.inputList.size(), 1u);
  EXPECT_EQ(w.outputFolderList()->currentText().toStdString(), dir.path() + "typed out");
  support::ModalAnswers answers;
  answers.then([](QWidget* modal) {  // the progress dialog: OK once the run has ended
    auto* progress = qobject_cast<ProgressDialog*>(modal);
    ASSERT_NE(progress, nullptr) << modal->windowTitle().toStdString();
    // The handler waits up to 5 s for OK to become enabled before clicking it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->okButton()->isEnabled(); }, 5000));
    QTest::mouseClick(progress->okButton(), Qt::LeftButton);
  });
  startConversion(w, {});
  // After the run, entry 0 of the recent folders is the typed folder with its final slash.
  EXPECT_EQ(recentOutputFolder(frontEnd.settings, 0), out);
  EXPECT_EQ(frontEnd.job.outputFolder, out);
  EXPECT_TRUE(answers.unexpected().empty());
  EXPECT_EQ(frontEnd.progress.convertedCount, 1);
}

TEST_F(MainWindowTest, DroppedFilesAndFoldersAreAllListedAndTheSkippedCounted) {
  MainWindow& w = open();
  const std::string first = jpeg("in/first.jpg");
  const std::string second = jpeg("in/second.jpg");
  const std::string deep = jpeg("year/june/third.jpg");
  const std::string top = jpeg("year/fourth.jpg");
  dir.write("in/notes.png", kJpegBytes);
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QString::fromStdString(first)),
                 QUrl::fromLocalFile(QString::fromStdString(second)),
                 QUrl::fromLocalFile(QString::fromStdString(dir.file("year"))),
                 QUrl::fromLocalFile(QString::fromStdString(dir.file("in/notes.png")))});
  drop(data);
  // The data is deleted right after the drop. The window must not keep a pointer to it.
  delete data;
  settle();
  ASSERT_EQ(frontEnd.inputList.size(), 4u);
  EXPECT_EQ(frontEnd.inputList[0].path, first);
  EXPECT_EQ(frontEnd.inputList[2].path, top);
  EXPECT_EQ(frontEnd.inputList[3].path, deep);
  // subfolder is relative to the dropped folder, and it keeps its final slash.
  EXPECT_EQ(frontEnd.inputList[3].subfolder, "june/");
  EXPECT_EQ(w.statusText(), "4 added, 1 skipped: not a JPEG");
  // Each row shows the name and the folder.
  ASSERT_EQ(rows().size(), 4u);
  EXPECT_EQ(rows()[3], std::make_pair(std::string("third.jpg"), dir.file("year/june/")));
  // No output folder was chosen: the first file's folder becomes it.
  EXPECT_EQ(frontEnd.job.outputFolder, dir.file("in/"));
  // The recent folders held nothing, so they now hold only this one folder.
  EXPECT_EQ(frontEnd.settings.File.recentOutFolders, dir.file("in/"));
  EXPECT_EQ(w.outputFolderList()->currentText().toStdString(), dir.file("in/"));

  // Without subfolders a folder gives its own photos only. New asks first
  // whether the list of four may go.
  w.runCommand(desktop::CommandId::New);
  // dialogs.yes is still false here, so the question was answered No.
  EXPECT_EQ(frontEnd.inputList.size(), 4u) << "the question was answered No";
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Remove all 4 files from the list?");
  // The question's preset is No, so a plain Enter would keep the list.
  EXPECT_EQ(dialogs.boxes[0].preset, desktop::Preset::No);
  dialogs.yes = true;
  w.runCommand(desktop::CommandId::New);
  EXPECT_TRUE(frontEnd.inputList.empty());
  w.subfoldersBox()->setChecked(false);
  // Clearing the box is stored as 0 in the settings at once.
  EXPECT_EQ(frontEnd.settings.Advanced.includeSubfolders, 0) << "the choice is kept";
  add({dir.file("year")});
  ASSERT_EQ(frontEnd.inputList.size(), 1u);
  EXPECT_EQ(frontEnd.inputList[0].path, top);
  // The folder given is the output folder, so that its subfolders are kept below it.
  EXPECT_EQ(frontEnd.job.outputFolder, dir.file("year/"));
}

TEST_F(MainWindowTest, OnlyAcceptedFilesGetInWhetherDroppedOrTyped) {
  MainWindow& w = open();
  const std::string kept = jpeg("kept.jpg");
  add({kept});
  // Each of these has an accepted extension. A directory, a link to a device and a pipe must still
  // be refused, each with its own reason.
  ASSERT_EQ(mkdir(dir.file("folder.jpg").c_str(), 0755), 0);
  ASSERT_EQ(symlink("/dev/zero", dir.file("device.jpg").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.jpeg").c_str(), 0644), 0);
  dir.write("empty.jpg", "");
  dir.write("picture.png", kJpegBytes);
  dir.write("photo.jpg.png", kJpegBytes);
  const std::pair<const char*, const char*> refused[] = {
      {"folder.jpg", "1 skipped: no photo in the folder"},
      {"device.jpg", "1 skipped: empty"},
      {"pipe.jpeg", "1 skipped: empty"},
      {"empty.jpg", "1 skipped: empty"},
      {"picture.png", "1 skipped: not a JPEG"},
      {"photo.jpg.png", "1 skipped: not a JPEG"},
      {"missing.jpg", "1 skipped: not found"},
      {"kept.jpg", "1 already listed"}};
  for (const auto& [name, reason] : refused) {
    SCOPED_TRACE(name);
    const QString path = QString::fromStdString(dir.file(name));
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path)});
    drop(data);
    delete data;
    settle();
    // A drop of a single refused path gives "0 added, " followed by that path's reason.
    EXPECT_EQ(w.statusText().toStdString(), std::string("0 added, ") + reason);

    w.inputField()->setFocus();
    w.inputField()->setText(path);
    // Return confirms the typed path, taking the same route as a drop but from the field.
    QTest::keyClick(w.inputField(), Qt::Key_Return);
    settle();
    // The typed text stays, nothing is taken; a file in the list already is.
    EXPECT_EQ(w.inputField()->text(), std::string(name) == "kept.jpg" ? QString() : path);
    ASSERT_EQ(frontEnd.inputList.size(), 1u);
    EXPECT_EQ(frontEnd.inputList.front().path, kept);
  }
  // None of these refusals raises a box, and the reasons go only to the status line.
  EXPECT_TRUE(dialogs.boxes.empty());

  // Convert with a typed path that gives nothing stops there, the reason in
  // the status bar, instead of running the list without it.
  support::ModalAnswers nothingOpens;
  w.inputField()->setText(QString::fromStdString(dir.file("missing.jpg")));
  w.runCommand(desktop::CommandId::Convert);
  EXPECT_EQ(w.statusText(), "0 added, 1 skipped: not found");
  EXPECT_TRUE(nothingOpens.unexpected().empty());
  EXPECT_TRUE(dialogs.boxes.empty());

  // A typed path that is accepted is taken, in capitals too, and the field empties.
  const std::string typed = jpeg("sub/TYPED.JPEG");
  // Spaces on both sides are trimmed, and the capital .JPEG extension is accepted.
  w.inputField()->setText("  " + QString::fromStdString(typed) + " ");
  QTest::keyClick(w.inputField(), Qt::Key_Return);
  settle();
  ASSERT_EQ(frontEnd.inputList.size(), 2u);
  EXPECT_EQ(frontEnd.inputList.back().path, typed);
  EXPECT_TRUE(w.inputField()->text().isEmpty());
  EXPECT_EQ(w.statusText(), "1 added");

  // A typed folder gives its photos; one that does not exist is warned of.
  jpeg("typed/a.jpg");
  w.inputField()->setText(QString::fromStdString(dir.file("typed")));
  QTest::keyClick(w.inputField(), Qt::Key_Return);
  settle();
  // The folder adds its one photo, a.jpg, bringing the list to 3.
  EXPECT_EQ(frontEnd.inputList.size(), 3u);
  w.inputField()->setText(QString::fromStdString(dir.file("nowhere/")));
  QTest::keyClick(w.inputField(), Qt::Key_Return);
  settle();
  // A typed folder that does not exist is the one case here that raises a box, and its text
  // includes the path.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].title, "Warning");
  EXPECT_NE(dialogs.boxes[0].text.find(dir.file("nowhere/")), std::string::npos);
  EXPECT_EQ(frontEnd.inputList.size(), 3u);
}

TEST_F(MainWindowTest, DropsOfAnythingButFilesAreIgnored) {
  open();
  const std::string kept = jpeg("kept.jpg");
  add({kept});
  auto* web = new QMimeData;
  // A remote web address is not a local file, and plain text naming a photo is not a URL. Neither
  // adds anything.
  web->setUrls({QUrl("https://www.vistrane.example/a.jpg")});
  drop(web);
  auto* words = new QMimeData;
  words->setText(QString::fromStdString(jpeg("as-text.jpg")));
  drop(words);
  settle();
  ASSERT_EQ(frontEnd.inputList.size(), 1u);
  EXPECT_EQ(frontEnd.inputList.front().path, kept);
  // The data is deleted only after settle(), once both drops have been handled.
  delete web;
  delete words;
}

TEST_F(MainWindowTest, AChosenOutputFolderStaysWhenAFileIsAdded) {
  // The recent folders are stored as one tab-separated string: "/out/" first, "/older/" second.
  frontEnd.settings.File.recentOutFolders = "/out/\t/older/";
  MainWindow& w = open();
  // New leaves the list without a selection; the user picks one.
  EXPECT_EQ(w.outputFolderList()->currentIndex(), -1);
  w.outputFolderList()->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the test
  // emits it as a pick would.
  Q_EMIT w.outputFolderList()->activated(1);
  EXPECT_EQ(frontEnd.job.outputFolder, "/older/");
  add({jpeg("a.jpg")});
  ASSERT_EQ(frontEnd.inputList.size(), 1u);
  // A chosen folder is not replaced by the added file's folder, and the recent list is left
  // unchanged.
  EXPECT_EQ(frontEnd.job.outputFolder, "/older/");
  EXPECT_EQ(frontEnd.settings.File.recentOutFolders, "/out/\t/older/");
}

TEST_F(MainWindowTest, TheChoosersAddSeveralFilesOrAFolder) {
  MainWindow& w = open();
  const std::string a = jpeg("pick/a.jpg");
  const std::string b = jpeg("pick/b.jpg");
  dialogs.files = {a, b};
  w.runCommand(desktop::CommandId::AddInputFiles);
  settle();
  EXPECT_EQ(dialogs.fileTitle, "Select Input Files");
  EXPECT_EQ(dialogs.fileInitial, "");
  // FilterText joins each name and its patterns with "|". The first entry gathers all four JPEG
  // extensions.
  EXPECT_EQ(desktop::FilterText(dialogs.filters),
            "All Supported Files|*.jpg;*.jpeg;*.jpe;*.jif|JPEG File|*.jif;*.jpe;*.jpeg;*.jpg|"
            "All Files (*.*)|*.*");
  EXPECT_EQ(dialogs.filterNames, desktop::FilterNames::WithPatterns);
  ASSERT_EQ(frontEnd.inputList.size(), 2u);
  EXPECT_EQ(w.statusText(), "2 added");

  // Cancelled: nothing changes; the next chooser opens beside the last file.
  dialogs.files.clear();
  w.runCommand(desktop::CommandId::AddInputFiles);
  // The cancelled chooser opened in the folder of the files last added.
  EXPECT_EQ(dialogs.fileInitial, dir.file("pick/"));
  EXPECT_EQ(frontEnd.inputList.size(), 2u);

  jpeg("other/c.jpg");
  dialogs.folder = dir.file("other");
  w.runCommand(desktop::CommandId::AddInputFolder);
  settle();
  EXPECT_EQ(dialogs.folderTitle, "Select Input Folder");
  // The folder chooser starts at the same place.
  EXPECT_EQ(dialogs.folderStart, dir.file("pick/"));
  ASSERT_EQ(frontEnd.inputList.size(), 3u);
  // baseFolder records the chosen folder with a final slash.
  EXPECT_EQ(frontEnd.inputList[2].baseFolder, dir.file("other/"));
}

TEST_F(MainWindowTest, TheEditMenuActsOnTheListsSelection) {
  MainWindow& w = open();
  const std::string a = jpeg("a.jpg"), b = jpeg("b.jpg"), c = jpeg("c.jpg"), d = jpeg("d.jpg");
  add({a, b, c, d});
  QTableView* list = w.fileList();
  list->setFocus();
  selectRow(1);
  selectRow(3);
  w.runCommand(desktop::CommandId::Copy);
  // Copy writes the selected paths in row order, each followed by a newline: b, then d.
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), b + "\n" + d + "\n");
  // Del in the list deletes the selection; in the path field it stays the field's.
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(frontEnd.inputList.size(), 2u);
  EXPECT_EQ(frontEnd.inputList[0].path, a);
  EXPECT_EQ(frontEnd.inputList[1].path, c);
  ASSERT_EQ(rows().size(), 2u);
  EXPECT_EQ(rows()[0].first, "a.jpg");
  w.inputField()->setText("abc");
  w.inputField()->setFocus();
  w.inputField()->setCursorPosition(0);
  // With the cursor at 0 in the field, Delete removes the 'a' and the list stays as it was.
  QTest::keyClick(w.inputField(), Qt::Key_Delete);
  EXPECT_EQ(w.inputField()->text(), "bc");
  EXPECT_EQ(frontEnd.inputList.size(), 2u);

  w.runCommand(desktop::CommandId::SelectAll);
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 2);
  // After Select All, deleting empties the list. A removed file is no longer "already listed".
  w.runCommand(desktop::CommandId::DeleteInputFiles);
  EXPECT_TRUE(frontEnd.inputList.empty());
  // A deleted file may be added again.
  add({b});
  EXPECT_EQ(frontEnd.inputList.size(), 1u);
}

TEST_F(MainWindowTest, ALongNameOrFolderKeepsBothColumnsInView) {
  MainWindow& w = open();
  // A 240-character name and a 200-character folder are each far wider than the view.
  const std::string longName(240, 'n');
  const std::string longFolder = std::string(200, 'f') + "/";
  add({jpeg(longName + ".jpg"), jpeg(longFolder + "b.jpg"), jpeg("c.jpg")});
  ASSERT_EQ(rows().size(), 3u);
  InputListView* list = w.fileList();
  const int width = list->viewport()->width();
  // The folder column starts within the view and ends at its edge; the
  // texts are cut in their middle, never pushed out of sight.
  EXPECT_GE(list->columnWidth(0), desktop::kMinColumnWidth);
  // The folder column begins at least kMinColumnWidth before the viewport's right edge, and it
  // ends exactly at that edge.
  EXPECT_LE(list->columnViewportPosition(1), width - desktop::kMinColumnWidth);
  EXPECT_EQ(list->columnViewportPosition(1) + list->columnWidth(1), width);
  EXPECT_EQ(list->textElideMode(), Qt::ElideMiddle);
  // The whole path is the row's tooltip.
  EXPECT_EQ(list->model()->index(0, 0).data(Qt::ToolTipRole).toString().toStdString(),
            dir.file(longName + ".jpg"));
  // A wider window gives the room to both.
  w.resize(1200, w.height());
  QCoreApplication::processEvents();
  // After the resize, the folder column again ends exactly at the viewport's right edge.
  EXPECT_EQ(list->columnViewportPosition(1) + list->columnWidth(1), list->viewport()->width());
}

TEST_F(MainWindowTest, AFocusedListShowsItAndHandedRowsScrollIntoView) {
  MainWindow& w = open();
  std::vector<std::string> many;
  for (int i = 0; i < 60; ++i) many.push_back(jpeg("many/p" + std::to_string(100 + i) + ".jpg"));
  add(many);
  InputListView* list = w.fileList();
  // The pixel at the left edge, halfway down, is the one the focus frame colours.
  const auto edge = [&] {
    const QImage shot = list->grab().toImage();
    return shot.pixelColor(0, shot.height() / 2);
  };
  // The Active colour group is used because the window has activation in these tests.
  const QColor highlight = list->palette().color(QPalette::Active, QPalette::Highlight);
  w.inputField()->setFocus();
  EXPECT_NE(edge(), highlight);
  list->setFocus();
  EXPECT_EQ(edge(), highlight);
  // The keyboard is on a row at once, without selecting it.
  EXPECT_TRUE(list->currentIndex().isValid());
  EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());

  // A later start's photo shows, wherever the list was scrolled.
  list->scrollToTop();
  add({jpeg("late/z.jpg")});
  // Row 60 is the sixty-first row, the one just added after the 60 before it.
  const QRect row = list->visualRect(list->model()->index(60, 0));
  EXPECT_TRUE(list->viewport()->rect().intersects(row));
}

TEST_F(MainWindowTest, AHandoverInSeveralMessagesIsCountedAsOne) {
  MainWindow& w = open();
  std::vector<std::vector<std::string>> messages(4);
  for (size_t m = 0; m < messages.size(); ++m) {
    for (int i = 0; i < 25; ++i) {
      messages[m].push_back(jpeg("m" + std::to_string(m) + "/" + std::to_string(i) + ".jpg"));
    }
  }
  // Messages that come while the list still works, and one that comes just
  // after it has ended, all make one count.
  for (size_t m = 0; m < 3; ++m) ASSERT_TRUE(w.addInputPaths(messages[m]));
  settle();
  EXPECT_EQ(w.statusText(), "75 added");
  add(messages[3]);
  EXPECT_EQ(w.statusText(), "100 added");
  EXPECT_EQ(frontEnd.inputList.size(), 100u);
  // What the user adds is counted by itself.
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(QString::fromStdString(messages[0][0])),
                 QUrl::fromLocalFile(QString::fromStdString(jpeg("other.jpg")))});
  drop(data);
  delete data;
  settle();
  // The dropped pair is counted apart from the handovers. One is new and one was already listed.
  EXPECT_EQ(w.statusText(), "1 added, 1 already listed");
}

TEST_F(MainWindowTest, AddingRunsBesideTheWindowAndStopsOnRequest) {
  MainWindow& w = open();
  // A list of many missing paths takes a while to look through.
  std::string lines;
  // The list holds 200000 missing folders followed by one photo, so reading it takes long enough
  // to stop partway.
  for (int i = 0; i < 200000; ++i) lines += "/nowhere/" + std::to_string(i) + "/\n";
  lines += jpeg("a.jpg") + "\n";
  dialogs.file = dir.write("long.txt", lines);
  w.runCommand(desktop::CommandId::ImportInputFiles);
  // The command returns at once: the list is read on a thread of its own,
  // and Stop shows in the status bar.
  EXPECT_TRUE(w.adding());
  EXPECT_FALSE(w.stopButton()->isHidden());
  EXPECT_TRUE(frontEnd.inputList.empty());
  // Escape stops the adding at once. The status keeps only its start, since the rest depends on
  // how far the reading got.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_FALSE(w.adding());
  EXPECT_TRUE(w.stopButton()->isHidden());
  EXPECT_TRUE(w.statusText().startsWith("Stopped: 0 added")) << w.statusText().toStdString();
  // A typed path stopped on its way may be confirmed again.
  w.inputField()->setText(QString::fromStdString(dir.file("folder")));
  QTest::keyClick(w.inputField(), Qt::Key_Return);
  // The folder does not exist yet, and adding is stopped before it finishes.
  EXPECT_TRUE(w.adding());
  w.stopAdding();
  // The folder now holds b.jpg, so a second Return takes it and empties the field.
  jpeg("folder/b.jpg");
  QTest::keyClick(w.inputField(), Qt::Key_Return);
  settle();
  EXPECT_EQ(w.statusText(), "1 added");
  EXPECT_TRUE(w.inputField()->text().isEmpty());
  dialogs.yes = true;
  w.runCommand(desktop::CommandId::New);
  // The missing folders of a list are counted, never one box each.
  dialogs.file = dir.write("short.txt", "/nowhere/1/\n/nowhere/2/\n" + jpeg("a.jpg") + "\n");
  w.runCommand(desktop::CommandId::ImportInputFiles);
  settle();
  EXPECT_EQ(w.statusText(), "Import complete, new files added: 1, 2 skipped: not found");
  EXPECT_TRUE(dialogs.boxes.empty());
  // A Convert while photos are being added waits for them, then runs them all.
  ASSERT_TRUE(w.addInputPaths({dir.file("folder")}));
  support::ModalAnswers answers;
  size_t runFiles = 0;
  answers.then([&](QWidget* modal) {
    auto* progress = qobject_cast<ProgressDialog*>(modal);
    ASSERT_NE(progress, nullptr) << modal->windowTitle().toStdString();
    runFiles = frontEnd.inputList.size();
    ASSERT_TRUE(QTest::qWaitFor([&] { return progress->okButton()->isEnabled(); }, 10000));
    QTest::mouseClick(progress->okButton(), Qt::LeftButton);
  });
  w.runCommand(desktop::CommandId::Convert);
  EXPECT_EQ(runFiles, 2u);
}

TEST_F(MainWindowTest, ExitRightAfterReturnKeepsWhatWasConfirmed) {
  MainWindow& w = open();
  QSignalSpy closed(&w, &MainWindow::closed);
  const std::string photo = jpeg("photos/a.jpg");
  w.inputField()->setText(QString::fromStdString(photo));
  // Return starts adding the photo, and the window is closed right after, before anything has
  // settled.
  QTest::keyClick(w.inputField(), Qt::Key_Return);
  w.close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 10000));
  EXPECT_EQ(frontEnd.inputList.size(), 1u);
  // The confirmed photo is listed and its folder became the output folder, even though the window
  // closed.
  EXPECT_EQ(frontEnd.job.outputFolder, dir.file("photos/"));
  // A long search does not hold the exit: it is stopped after a second.
  MainWindow& again = open();
  QSignalSpy closedAgain(&again, &MainWindow::closed);
  // "/usr/" is a large tree. The wait allows 5 s, well over the one second after which the search
  // is stopped.
  ASSERT_TRUE(again.addInputPaths({"/usr/"}));
  again.close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closedAgain.count() == 1; }, 5000));
  EXPECT_FALSE(again.adding());
  // 100 ms later, closed has still fired only once.
  QTest::qWait(100);
  EXPECT_EQ(closedAgain.count(), 1);
}

TEST_F(MainWindowTest, PastedLinesAddressesAndHomeAreEachAPath) {
  MainWindow& w = open();
  const QByteArray home = qgetenv("HOME");
  // HOME is pointed at the temporary folder so "~/photos/b.jpg" names the photo written there. The
  // old value is put back at the end.
  qputenv("HOME", QByteArray::fromStdString(dir.path()));
  const std::string a = jpeg("a b.jpg"), b = jpeg("photos/b.jpg"), c = jpeg("c.jpg");
  // This name's bytes are not valid UTF-8.
  const std::string latin = jpeg("\xE9t\xE9.jpg");
  QClipboard* clipboard = QGuiApplication::clipboard();
  w.inputField()->setFocus();
  const auto paste = [&](const QString& text) {
    clipboard->setText(text);
    QTest::keyClick(w.inputField(), Qt::Key_V, Qt::ControlModifier);
    settle();
  };
  // Several lines are several paths, each taken as it would be typed.
  paste(QString::fromStdString(desktop::FileUrl(a) + "\r\n~/photos/b.jpg\n  " + c + " \n"));
  EXPECT_EQ(w.statusText(), "3 added");
  EXPECT_TRUE(w.inputField()->text().isEmpty());
  // One line goes into the field, decoded, for the user to confirm.
  paste(QString::fromStdString(desktop::FileUrl(a)));
  EXPECT_EQ(w.inputField()->text().toStdString(), a);
  w.inputField()->clear();
  // A NUL byte makes no path.
  paste(QString::fromStdString(std::string("/a\0b.jpg\n", 9) + desktop::FileUrl(latin)));
  EXPECT_EQ(w.statusText(), "1 added, 1 skipped: not a valid path");
  ASSERT_EQ(frontEnd.inputList.size(), 4u);
  // The list order follows the pastes: a, b, c, and then the latin file.
  EXPECT_EQ(frontEnd.inputList[1].path, b);
  EXPECT_EQ(frontEnd.inputList[3].path, latin);

  // A copied name that is no UTF-8 pastes back to the very same file.
  selectRow(3);
  w.runCommand(desktop::CommandId::Copy);
  // The name is not valid UTF-8, so Copy writes it as a file URL ending in a newline. Pasting that
  // back finds the same listed file.
  EXPECT_EQ(clipboard->text().toStdString(), desktop::FileUrl(latin) + "\n");
  QTest::keyClick(w.inputField(), Qt::Key_V, Qt::ControlModifier);
  settle();
  EXPECT_EQ(w.statusText(), "0 added, 1 already listed");
  qputenv("HOME", home);
}

TEST_F(MainWindowTest, AnExportedListIsNamedForTheImportFilter) {
  MainWindow& w = open();
  add({jpeg("a.jpg")});
  // The name is given without an extension, and the list is written to photos.txt.
  dialogs.saveFile = dir.file("photos");
  w.runCommand(desktop::CommandId::ExportInputFiles);
  EXPECT_EQ(support::readFile(dir.file("photos.txt")), dir.file("a.jpg") + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.file("photos")));
  EXPECT_TRUE(dialogs.boxes.empty());
  // The chooser asked about the name as given: a file under the longer one
  // is asked about before it is replaced.
  dir.write("photos.txt", "kept\n");
  w.runCommand(desktop::CommandId::ExportInputFiles);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "The file already exist. Do you want to overwrite it?");
  EXPECT_EQ(support::readFile(dir.file("photos.txt")), "kept\n");
  dialogs.yes = true;
  w.runCommand(desktop::CommandId::ExportInputFiles);
  EXPECT_EQ(support::readFile(dir.file("photos.txt")), dir.file("a.jpg") + "\n");
}

TEST_F(MainWindowTest, ALongStatusShowsWholeAsItsTooltip) {
  MainWindow& w = open();
  const std::string message(400, 'm');
  w.setStatusText(message);
  EXPECT_EQ(w.statusText().toStdString(), message);
  auto* line = w.statusBar()->findChild<StatusLine*>();
  ASSERT_NE(line, nullptr);
  // The status shown is cut and ends with the ellipsis, and the whole text becomes the tooltip.
  EXPECT_TRUE(line->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(line->toolTip().toStdString(), message);
  w.setStatusText("Ready");
  EXPECT_EQ(line->text(), "Ready");
  EXPECT_TRUE(line->toolTip().isEmpty());
}

TEST_F(MainWindowTest, AnExportedListImportsToTheSameFiles) {
  MainWindow& w = open();
  const std::string a = jpeg("one/a b.jpg"), b = jpeg("two/b.jpg");
  add({a, b});
  dialogs.saveFile = dir.file("list.txt");
  w.runCommand(desktop::CommandId::ExportInputFiles);
  EXPECT_EQ(dialogs.fileTitle, "Export Input Files");
  EXPECT_EQ(w.statusText(), "Export complete, entries saved: 2");
  // Each path is written on a line of its own, the space in "a b.jpg" included as it stands.
  EXPECT_EQ(support::readFile(dir.file("list.txt")), a + "\n" + b + "\n");

  dialogs.yes = true;
  w.runCommand(desktop::CommandId::New);
  dialogs.boxes.clear();
  // A name that does not exist is appended. It is counted as not found when the list is imported.
  std::ofstream(dir.file("list.txt"), std::ios::app) << "gone.jpg\n";
  dialogs.file = dir.file("list.txt");
  w.runCommand(desktop::CommandId::ImportInputFiles);
  settle();
  EXPECT_EQ(dialogs.fileTitle, "Import Input Files From A List");
  EXPECT_EQ(w.statusText(), "Import complete, new files added: 2, 1 skipped: not found");
  ASSERT_EQ(frontEnd.inputList.size(), 2u);
  EXPECT_EQ(frontEnd.inputList[0].path, a);

  // A list that cannot be read, and a place that cannot be written, are told.
  dialogs.file = dir.file("no-list.txt");
  w.runCommand(desktop::CommandId::ImportInputFiles);
  settle();
  dialogs.saveFile = dir.file("no-folder/list.txt");
  w.runCommand(desktop::CommandId::ExportInputFiles);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  // The two failures give two boxes, in the order they happened, each naming its path.
  EXPECT_EQ(dialogs.boxes[0].text, "Unable to open the file: " + dir.file("no-list.txt") + "!");
  EXPECT_EQ(dialogs.boxes[1].text,
            "Unable to save the file: " + dir.file("no-folder/list.txt") + "!");
}

TEST_F(MainWindowTest, PathsThatComeDuringARunAreAddedWhenItEnds) {
  MainWindow& w = open();
  const std::string a = jpeg("a.jpg");
  w.setConverting(true);
  EXPECT_TRUE(w.addInputPaths({a}));
  EXPECT_TRUE(frontEnd.inputList.empty());
  // What waits is bounded; a handover beyond it is refused, not queued.
  EXPECT_TRUE(w.addInputPaths(std::vector<std::string>(desktop::kMaxWaitingPaths - 1, "/x")));
  EXPECT_FALSE(w.addInputPaths({"/y"}));
  w.setConverting(false);
  settle();
  ASSERT_EQ(frontEnd.inputList.size(), 1u);
  // The waiting "/x" entries do not exist, so each is counted as not found, and only a.jpg is
  // listed.
  EXPECT_EQ(w.statusText().toStdString(),
            "1 added, " + std::to_string(desktop::kMaxWaitingPaths - 1) + " skipped: not found");
}

TEST_F(MainWindowTest, TheFolderDialogStoresExistingFoldersWithATrailingSlash) {
  frontEnd.settings.File.recentOutFolders = dir.path();
  MainWindow& w = open();
  support::TempDir out("out");
  // TempDir's path ends with "/". The chooser is given the folder without it, to show that the
  // slash is added.
  const std::string bare = out.path().substr(0, out.path().size() - 1);

  dialogs.folder = bare;
  w.runCommand(desktop::CommandId::SelectOutputFolder);
  EXPECT_EQ(dialogs.folderTitle, "Select Output Folder");
  EXPECT_EQ(dialogs.folderStart, "");  // nothing chosen yet after New
  EXPECT_EQ(frontEnd.job.outputFolder, out.path());
  // The chosen folder goes first in the recent list, with a tab before the folder that was there.
  EXPECT_EQ(frontEnd.settings.File.recentOutFolders, out.path() + "\t" + dir.path());
  EXPECT_EQ(w.outputFolderList()->currentText().toStdString(), out.path());

  // The next dialog opens at the folder shown; a folder that does not exist
  // is ignored.
  dialogs.folder = out.path() + "gone";
  w.runCommand(desktop::CommandId::SelectOutputFolder);
  EXPECT_EQ(dialogs.folderStart, out.path());
  EXPECT_EQ(frontEnd.job.outputFolder, out.path());
  EXPECT_EQ(frontEnd.settings.File.recentOutFolders, out.path() + "\t" + dir.path());
}

TEST_F(MainWindowTest, OutputFormatListSelectsTheStoredFormatOrTheFirst) {
  // A stored "psd", an unknown format and an empty one all select the only item, at index 0.
  for (const std::string format : {"psd", "xyz", ""}) {
    frontEnd.settings.Output.format = format;
    MainWindow& w = open();
    ASSERT_EQ(w.outputFormatList()->count(), 1);
    EXPECT_EQ(w.outputFormatList()->currentIndex(), 0) << format;
    EXPECT_EQ(w.outputFormatList()->itemText(0), "PSD (Adobe Photoshop)");
    EXPECT_EQ(w.outputFormatList()->itemData(0).toInt(), 0);
    EXPECT_FALSE(w.outputFormatList()->itemIcon(0).isNull());
    // Picking the item stores the format its data names.
    Q_EMIT w.outputFormatList()->activated(0);
    // Activating the item stores "psd", the format its data 0 stands for.
    EXPECT_EQ(frontEnd.settings.Output.format, "psd");
  }
}

TEST_F(MainWindowTest, AnEmptyRecentListShowsOneEmptyEntry) {
  MainWindow& w = open();
  ASSERT_EQ(w.outputFolderList()->count(), 1);
  // With no recent folders stored, the list still holds one entry, with empty text.
  EXPECT_EQ(w.outputFolderList()->itemText(0), "");
}

TEST_F(MainWindowTest, NewEmptiesTheInputAndTheFolderSelection) {
  MainWindow& w = open();
  add({jpeg("photos/a.jpg")});
  ASSERT_EQ(rows().size(), 1u);
  w.setStatusText("Converting...");
  w.inputField()->clearFocus();
  QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(w.inputField()->text(), "");
  EXPECT_TRUE(frontEnd.inputList.empty());
  EXPECT_TRUE(rows().empty());
  EXPECT_EQ(frontEnd.job.outputFolder, "");
  EXPECT_EQ(w.outputFolderList()->currentIndex(), -1);
  EXPECT_EQ(w.outputFolderList()->count(), 1);  // the items stay
  EXPECT_EQ(w.statusText(), "Ready");
  EXPECT_TRUE(w.inputField()->hasFocus());
  // New draws a new random number between 1 and 99999.
  EXPECT_GE(frontEnd.job.randomNumber, 1);
  EXPECT_LE(frontEnd.job.randomNumber, 99999);
}

TEST_F(MainWindowTest, ResizingWidensTheFieldsAndGivesTheListTheHeight) {
  MainWindow& w = open();
  const int lowest = desktop::MinimumClientHeight(w.barHeights());
  // The window opens at the lowest height it allows, which is above the stored height.
  EXPECT_EQ(w.height(), lowest);  // the stored 260 is below it
  const int listBefore = w.fileList()->height();
  w.resize(800, lowest + 200);
  QCoreApplication::processEvents();
  EXPECT_EQ(w.width(), 800);
  EXPECT_EQ(w.height(), lowest + 200);
  // At width 800 the convert button ends at 790. That leaves a 10-pixel margin on the right,
  // matching the input field's 10 pixels on the left.
  EXPECT_EQ(w.inputField()->geometry(), QRect(10, 20, 640, 20));
  // All 200 extra pixels of height go to the file list.
  EXPECT_EQ(w.fileList()->height(), listBefore + 200);
  EXPECT_EQ(w.outputFormatList()->width(), 640);
  EXPECT_EQ(w.fieldButtons()[1]->x(), 654);
  EXPECT_EQ(w.convertButton()->geometry(), QRect(690, 20, 100, 100));
  EXPECT_EQ(w.addButtons()[0]->geometry(), QRect(690, 130, 48, 48));
  w.resize(300, 100);
  QCoreApplication::processEvents();
  // A smaller resize is held at the minimum width of 510 and the lowest height.
  EXPECT_EQ(w.width(), 510);
  EXPECT_EQ(w.height(), lowest);
}

TEST_F(MainWindowTest, ToolbarPictureSizeFollowsTheSettingAndTheToolbarCanBeRebuilt) {
  frontEnd.settings.Interface.uiSize = 9;
  MainWindow& w = open();
  EXPECT_EQ(w.toolbar()->iconSize(), QSize(16, 16));
  frontEnd.settings.Interface.uiSize = 4;
  // The toolbar, the menu, the field buttons and the images are rebuilt after the setting changes.
  w.buildMainToolbar();
  w.buildMainMenu();
  w.buildFieldButtons();
  w.refreshMainWindowImages();
  QCoreApplication::processEvents();
  EXPECT_EQ(w.toolbar()->iconSize(), QSize(64, 64));
  // Rebuilding replaces the toolbar instead of adding a second one, and it leaves 3 field buttons
  // and 4 menus.
  EXPECT_EQ(w.findChildren<QToolBar*>().size(), 1);
  EXPECT_EQ(w.fieldButtons().size(), 3u);
  EXPECT_EQ(w.menuBar()->actions().size(), 4);
  // The window keeps room for everything below the larger toolbar.
  EXPECT_GE(w.height(), desktop::MinimumClientHeight(w.barHeights()));
  EXPECT_EQ(w.minimumHeight(), desktop::MinimumClientHeight(w.barHeights()));
  // The convert button still fits inside the central widget below the larger toolbar.
  EXPECT_LE(w.convertButton()->geometry().bottom(), w.centralWidget()->height());
}

TEST_F(MainWindowTest, PlacementIsWrittenBackForNormalAndMaximisedWindows) {
  MainWindow& w = open();
  w.resize(640, 500);
  w.move(30, 40);
  QCoreApplication::processEvents();
  // The normal placement is written back from the window as it is now.
  desktop::PrepareSettingsForExit(frontEnd.settings, w.placement());
  EXPECT_EQ(frontEnd.settings.Window.isMaximized, 0);
  EXPECT_EQ(frontEnd.settings.Window.width, 640);
  EXPECT_EQ(frontEnd.settings.Window.height, w.height());
  EXPECT_EQ(frontEnd.settings.Window.x, 30);
  EXPECT_EQ(frontEnd.settings.Window.y, 40);

  w.showMaximized();
  QCoreApplication::processEvents();
  desktop::PrepareSettingsForExit(frontEnd.settings, w.placement());
  // When maximised, the stored width and position stay the normal ones, 640 and 30, not the
  // screen's.
  EXPECT_EQ(frontEnd.settings.Window.isMaximized, 1);
  EXPECT_EQ(frontEnd.settings.Window.width, 640);
  EXPECT_EQ(frontEnd.settings.Window.x, 30);
}

TEST_F(MainWindowTest, OpensAtTheStoredPlaceAndSizeAndMaximisedWhenStoredSo) {
  frontEnd.settings.Window.x = 70;
  frontEnd.settings.Window.y = 80;
  frontEnd.settings.Window.width = 720;
  MainWindow& w = open();
  EXPECT_EQ(w.pos(), QPoint(70, 80));
  EXPECT_EQ(w.width(), 720);
  // The window is closed before the second open reads the settings again.
  w.close();

  frontEnd.settings.Window.isMaximized = 1;
  MainWindow& maximised = open();
  EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
}

}  // namespace
}  // namespace kelvaro::gui
