#pragma once
// The standard dialogs the main window asks, behind an interface so that
// tests answer them instead of a user.
#include <optional>
#include <string>
#include <vector>

#include "desktop/input_filter.h"

class QWidget;

namespace kelvaro::gui {

class WindowDialogs {
 public:
  virtual ~WindowDialogs() = default;
  // One existing file, or nothing when cancelled. The first filter entry is
  // preset.
  virtual std::optional<std::string> openInputFile(QWidget* parent, const std::string& title,
                                                   const std::vector<desktop::FilterEntry>& filter,
                                                   const std::string& initialFile) = 0;
  // A folder, or nothing when cancelled.
  virtual std::optional<std::string> chooseFolder(QWidget* parent, const std::string& title,
                                                  const std::string& startFolder) = 0;
  // A message box with the warning icon and an OK button.
  virtual void warn(QWidget* parent, const std::string& title, const std::string& text) = 0;
  // A Yes/No box with the warning icon; true for Yes.
  virtual bool askYesNo(QWidget* parent, const std::string& title, const std::string& text) = 0;
};

// The toolkit's own dialogs.
class SystemDialogs : public WindowDialogs {
 public:
  std::optional<std::string> openInputFile(QWidget* parent, const std::string& title,
                                           const std::vector<desktop::FilterEntry>& filter,
                                           const std::string& initialFile) override;
  std::optional<std::string> chooseFolder(QWidget* parent, const std::string& title,
                                          const std::string& startFolder) override;
  void warn(QWidget* parent, const std::string& title, const std::string& text) override;
  bool askYesNo(QWidget* parent, const std::string& title, const std::string& text) override;
};

}  // namespace kelvaro::gui
