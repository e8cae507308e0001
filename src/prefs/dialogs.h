#pragma once
// The system dialogs the preferences window opens, behind an interface the
// window answers with real dialogs and tests answer with their own replies.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kelvaro::prefs {

struct FontChoice {
  std::string name;
  int size = 0;
  bool bold = false;
  bool italic = false;
};

// One entry of an open-file dialog's type list.
struct FileFilter {
  std::string name;      // shown
  std::string patterns;  // "*.jpg;*.jpeg"
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A colour R + G*256 + B*65536, or nothing when cancelled.
  virtual std::optional<uint32_t> chooseColor(uint32_t initial) = 0;
  // The font chooser without effects and colour; nothing when cancelled.
  virtual std::optional<FontChoice> chooseFont(const std::string& name, int size) = 0;
  // The chosen path, or empty. The first filter is preselected.
  virtual std::string chooseFile(const std::string& title, const std::string& initialPath,
                                 std::span<const FileFilter> filters) = 0;
  // Yes or no, with a question icon.
  virtual bool askYesNo(const std::string& title, const std::string& question) = 0;
};

}  // namespace kelvaro::prefs
