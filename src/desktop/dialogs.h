#pragma once
// The dialogs the window front end opens: message boxes, yes/no questions,
// and the file, folder, colour and font choosers, behind one interface. The
// window answers it with the toolkit's own dialogs; tests answer it with
// replies of their own.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/file_filter.h"

namespace kelvaro::desktop {

// The picture beside a box's text.
enum class BoxIcon { Information, Warning, Error, Question };

// The button of a yes/no box that Enter presses; None leaves the choice to
// the toolkit.
enum class Preset { None, Yes, No };

struct FontChoice {
  std::string name;
  int size = 0;
  bool bold = false;
  bool italic = false;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A box with an OK button. Texts break their lines with CR LF.
  virtual void showMessage(BoxIcon icon, const std::string& title, const std::string& text) = 0;
  // A box with Yes and No; true for Yes.
  virtual bool askYesNo(BoxIcon icon, Preset preset, const std::string& title,
                        const std::string& text) = 0;
  // A box with a button for each caption of buttons ("&" before a mnemonic),
  // in that order; Enter presses the one at preset, Escape and the close box
  // the last. The index of the button pressed.
  virtual size_t askChoice(BoxIcon icon, const std::string& title, const std::string& text,
                           const std::vector<std::string>& buttons, size_t preset) = 0;

  // One existing file, or nothing when cancelled. The first filter is
  // preselected; names says how the type list shows them.
  virtual std::optional<std::string> chooseFile(const std::string& title,
                                                const std::string& initialPath,
                                                std::span<const FileFilter> filters,
                                                FilterNames names) = 0;
  // Existing files, several at once; none when cancelled.
  virtual std::vector<std::string> chooseFiles(const std::string& title,
                                               const std::string& initialPath,
                                               std::span<const FileFilter> filters,
                                               FilterNames names) = 0;
  // A file to write, or nothing when cancelled; the chooser asks before an
  // existing file is replaced.
  virtual std::optional<std::string> chooseSaveFile(const std::string& title,
                                                    const std::string& initialPath,
                                                    std::span<const FileFilter> filters) = 0;
  // A folder, or nothing when cancelled.
  virtual std::optional<std::string> chooseFolder(const std::string& title,
                                                  const std::string& startFolder) = 0;
  // A colour R + G*256 + B*65536, or nothing when cancelled.
  virtual std::optional<uint32_t> chooseColor(uint32_t initial) = 0;
  // The font chooser without effects and colour; nothing when cancelled.
  virtual std::optional<FontChoice> chooseFont(const std::string& name, int size) = 0;
};

}  // namespace kelvaro::desktop
