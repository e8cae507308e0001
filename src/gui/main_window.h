#pragma once
// The main window: menus, toolbar, the path field and the list of input
// files, the output-folder and output-format fields with their buttons, the
// Convert button with the two add buttons, the notice line and the status
// bar. Every command reaches runCommand.
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QMainWindow>

#include "desktop/commands.h"
#include "desktop/dialogs.h"
#include "desktop/front_end.h"
#include "desktop/input_list.h"
#include "desktop/main_layout.h"
#include "desktop/window_placement.h"
#include "gui/open_document.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QToolBar;
class QToolButton;

namespace kelvaro::gui {

class InputListModel;
class InputListView;
class ListIntake;
class StatusLine;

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
  // The New command: asks before it empties a list of more than one file.
  void confirmNewJob();
  void newJob();
  void setStatusText(const std::string& text);

  // Input and output selection.
  void selectInputFiles();
  void selectInputFolder();
  // Each path as it came, so that a name holding a line break stays whole.
  void dropFiles(const std::vector<std::string>& paths);
  void selectOutputFolder();
  // The one way a batch of paths from outside the window (the command line,
  // a later start) enters the list; the window's own ways (choosers, drops,
  // paste, the path field, Import) end in the same place. Files and folders
  // are added by the list's rules (a folder with its subfolders when the
  // check box says so), off the window's thread: the status bar shows the
  // progress with a Stop button (and Escape), then what was added and what
  // skipped. With no output folder chosen, the folder of the first file added
  // (or the folder given) becomes it. Paths that come while a conversion
  // runs wait, and are added once it has ended. False, and nothing taken,
  // when too many paths wait already.
  bool addInputPaths(const std::vector<std::string>& paths);
  // Takes the path in the path field: Convert does this first, so that a
  // path typed and converted at once is in the run, and waits until the
  // list has taken every batch given to it (the window answers meanwhile).
  // The field empties once its path is in the list; false when it gave
  // nothing (the status bar says why) or the user stopped the adding, and
  // Convert then stops.
  bool takeTypedInputPath();
  // Return in the path field: its path is added, without waiting.
  void takeTypedPath();
  // Whether paths are being added, and the Stop that ends it.
  bool adding() const;
  void stopAdding();
  // The Edit menu on the list's selection, and the list's own commands.
  void copySelectedFiles();
  void deleteSelectedFiles();
  void selectAllFiles();
  void importInputFiles();
  void exportInputFiles();
  // Rows for the files given, without the list's rules: the screenshot
  // mode's sample names photos that are not on this machine.
  void showFiles(const std::vector<engine::BatchFile>& files);

  // While a conversion runs the input list, the job and the settings belong
  // to the run: what would change them is refused until it has ended.
  bool converting() const { return converting_; }
  // Ending a run adds the paths that came meanwhile.
  void setConverting(bool converting);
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
  InputListView* fileList() const { return fileList_; }
  QPushButton* stopButton() const { return stopButton_; }
  QCheckBox* subfoldersBox() const { return subfoldersBox_; }
  std::vector<QPushButton*> addButtons() const { return {addFilesButton_, addFolderButton_}; }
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
  // Hands a batch to the list's intake; false when it was not taken.
  bool addBatch(desktop::BatchSource source, std::vector<std::string> paths,
                const QString& fieldText = {}, const std::string& listFile = {});
  // What the intake tells: rows added, one batch ended, all ended.
  void listGrew(size_t first);
  void batchEnded(const desktop::AddOutcome& outcome, desktop::BatchSource source,
                  const QString& fieldText);
  void listTaken(const QString& summary, bool stopped);
  // The list widget shows the list again, its rows in the list's order.
  void showInputList();
  std::vector<size_t> selectedRows() const;
  QPushButton* makeAddButton(desktop::CommandId command, std::string_view tipKey,
                             std::string_view icon);

  desktop::FrontEnd& frontEnd_;
  std::unique_ptr<desktop::Dialogs> ownDialogs_;
  desktop::Dialogs* dialogs_;
  // A file or address that nothing opened is told in a box.
  ScopedOpenFailureReport openFailures_;
  QToolBar* toolbar_ = nullptr;
  StatusLine* statusField_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  QShortcut* stopKey_ = nullptr;
  QWidget* container_ = nullptr;
  QLabel* inputLabel_ = nullptr;
  QLineEdit* inputField_ = nullptr;
  InputListView* fileList_ = nullptr;
  InputListModel* listModel_ = nullptr;
  QCheckBox* subfoldersBox_ = nullptr;
  QPushButton* addFilesButton_ = nullptr;
  QPushButton* addFolderButton_ = nullptr;
  std::vector<QAction*> editActions_;  // the Edit menu's, also the list's context menu
  desktop::InputList inputList_;
  ListIntake* intake_ = nullptr;
  // The screenshot mode's sample rows, shown instead of the list.
  std::vector<engine::BatchFile> shownSamples_;
  std::vector<std::string> waitingPaths_;  // came during a run
  size_t waitingBytes_ = 0;
  // A Convert waits for the list; a typed batch is in the intake.
  bool awaitingList_ = false;
  bool lastAddStopped_ = false;
  bool closeAfterAdding_ = false;
  // The first row this turn of adding gave, and whether it was shown.
  size_t firstNewRow_ = 0;
  bool scrolledToAdded_ = false;
  QString typedInIntake_;
  bool typedListed_ = false;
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
