#pragma once
// The main window: menus, toolbar, the input, output-folder and
// output-format fields with their buttons, the Convert button, the notice
// line and the status bar. Every command reaches runCommand.
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QMainWindow>

#include "desktop/commands.h"
#include "desktop/dialogs.h"
#include "desktop/front_end.h"
#include "desktop/main_layout.h"
#include "desktop/window_placement.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

namespace kelvaro::gui {

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window hidden at the stored place and size: menu bar,
  // toolbar, status bar, the fields, the notice line, the shortcuts. Every
  // box and chooser of the window goes through dialogs; without them, the
  // toolkit's own (tests give their own).
  explicit MainWindow(desktop::FrontEnd& frontEnd, desktop::Dialogs* dialogs = nullptr);
  ~MainWindow() override;

  // Completes the set-up once and shows the window; the automatic update
  // check follows when the event loop runs, unless withUpdateCheck is false
  // (the screenshot mode).
  void finishMainWindowStartup(bool withUpdateCheck = true);

  // Each first destroys what it built before, so a theme or picture size
  // change can run them again.
  void buildMainMenu();
  void buildMainToolbar();
  void buildFieldButtons();
  // The Convert button and the pictures of both lists, after a theme change.
  void refreshMainWindowImages();

  void layoutMainWindow();
  // Lays the window out once the pending events have run.
  void requestLayout();

  // Every command of the menus, toolbar, buttons and keys; while a
  // conversion runs, those that would change its inputs are refused.
  void runCommand(desktop::CommandId command);
  void newJob();
  void setStatusText(const std::string& text);

  // Input and output selection.
  void selectInputFile();
  void dropFiles(const std::string& paths);  // one path a line, the first counts
  void selectOutputFolder();
  // The acceptance rule, then the window's part: the field shows the path,
  // and with no output folder chosen the file's folder becomes it. Refused
  // (false) while a conversion runs.
  bool addInputFile(const std::string& path);
  // Takes the path in the input field, blanks trimmed, as a chosen one:
  // Return and leaving the field do this, and Convert does it first, so that
  // a path typed and converted at once is what runs, with its folder as the
  // default output folder.
  void takeTypedInputFile();
  // Paths from outside the window: the command line and a second launch.
  void addInputPaths(const std::vector<std::string>& paths);

  // While a conversion runs the input list, the job and the settings belong
  // to the run: what would change them is refused until it has ended.
  bool converting() const { return converting_; }
  void setConverting(bool converting) { converting_ = converting; }
  void fillOutputFolderList();

  desktop::WindowPlacement placement() const;

  // The session ends by the system's wish (a termination signal, the
  // session manager): a conversion in progress stops after its file, every
  // open box and chooser is cancelled, and the window closes as Exit closes
  // it, so the settings are saved as at any exit.
  void endSession();
  bool endingSession() const { return ending_; }
  desktop::BarHeights barHeights() const;

  desktop::FrontEnd& frontEnd() { return frontEnd_; }
  desktop::Dialogs& dialogs() { return *dialogs_; }
  QLineEdit* inputField() const { return inputField_; }
  QComboBox* outputFolderList() const { return folderList_; }
  QComboBox* outputFormatList() const { return formatList_; }
  QPushButton* convertButton() const { return convertButton_; }
  QToolBar* toolbar() const { return toolbar_; }
  std::vector<QToolButton*> fieldButtons() const { return fieldButtons_; }
  QString statusText() const;

 Q_SIGNALS:
  // Every command, whatever started it, before it runs.
  void commandIssued(int command);  // a desktop::CommandId
  // The window was closed (close box or Exit): the front end's loop ends.
  void closed();
  // endSession was called: a running conversion stops.
  void sessionEnding();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QString text(const char* group, std::string_view key);
  // The three labels with their mnemonics, each the buddy and the name of
  // its field.
  void labelFields();
  void setReadingOrder();
  void openMenuBar();
  void fillOutputFormatList();
  void applyClientHeight();

  desktop::FrontEnd& frontEnd_;
  std::unique_ptr<desktop::Dialogs> ownDialogs_;
  desktop::Dialogs* dialogs_;
  QToolBar* toolbar_ = nullptr;
  QLabel* statusField_ = nullptr;
  QWidget* container_ = nullptr;
  QLabel* inputLabel_ = nullptr;
  QLineEdit* inputField_ = nullptr;
  QLabel* folderLabel_ = nullptr;
  QComboBox* folderList_ = nullptr;
  QLabel* formatLabel_ = nullptr;
  QComboBox* formatList_ = nullptr;
  std::vector<QToolButton*> fieldButtons_;
  QPushButton* convertButton_ = nullptr;
  QLabel* notice_ = nullptr;
  bool converting_ = false;
  std::string menuLetters_;  // the menu bar's mnemonics, and x for Alt+X
  bool ending_ = false;
};

}  // namespace kelvaro::gui
