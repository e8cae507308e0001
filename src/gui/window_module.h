#pragma once
// The one door between the program and its window front end. The window
// code, with Qt, lives in a module that the program opens only when a window
// mode runs, so a console run never maps a Qt library. Both sides are built
// together; the entry's name carries the layout version of the record below,
// so a module left over from another build is refused instead of misread.
#ifdef __cplusplus
extern "C" {
#endif

enum KelvaroWindowMode {
  KELVARO_WINDOW_MAIN = 0,         // no parameters, "-q", bare file and folder paths
  KELVARO_WINDOW_UNINSTALL = 1,    // "-U"
  KELVARO_WINDOW_SCREENSHOTS = 2,  // "-T FOLDER"
};

struct KelvaroWindowStart {
  int mode;  // a KelvaroWindowMode
  // The process's command line; Qt reads its own options from it.
  int argc;
  char** argv;
  const char* programName;   // "Vistrane JPG to PSD"
  const char* programTitle;  // "Vistrane JPG to PSD 2.9"
  const char* versionText;   // "2.9"
  const char* shortName;     // "kelvaro"
  int versionNumber;         // 290
  const char* screenshotFolder;  // the parameter after "-T", may be empty
  // The main window's mode: the absolute paths it opens with, pathCount of
  // them (the bare parameters, "kelvaro a.jpg photos/").
  const char* const* paths;
  int pathCount;
  // The main window's door for later starts, a
  // kelvaro::platform::InstanceListener that the program opened before it
  // loaded the module (what came meanwhile waits in it); null without one.
  void* channel;
  // Closes the door and gives up the one-instance lock; the window front
  // end calls it right after the configuration is saved.
  void (*releaseLock)(void* context);
  void* lockContext;
};

// Runs the mode to its end. The process's exit status: 0, or
// KELVARO_WINDOW_NOT_OPENED when no display could be opened for it (said on
// standard error).
typedef int (*KelvaroWindowEntry)(const struct KelvaroWindowStart* start);

#define KELVARO_WINDOW_NOT_OPENED 2
#define KELVARO_WINDOW_MODULE_FILE "libkelvaro_window.so"
#define KELVARO_WINDOW_ENTRY_NAME "kelvaro_window_run_3"

#ifdef __cplusplus
}
#endif
