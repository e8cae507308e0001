#pragma once
// The window's dialogs as the toolkit shows them.
#include "desktop/dialogs.h"
#include "text/string_table.h"

class QWidget;

namespace kelvaro::gui {

// Each box and chooser opens over the innermost modal window that is open
// (the progress dialog, the preferences window, Find a File Converter),
// else over owner. The font chooser's note comes from strings.
class SystemDialogs : public desktop::Dialogs {
 public:
  explicit SystemDialogs(QWidget* owner = nullptr, text::StringTable* strings = nullptr)
      : owner_(owner), strings_(strings) {}

  void showMessage(desktop::BoxIcon icon, const std::string& title,
                   const std::string& text) override;
  bool askYesNo(desktop::BoxIcon icon, desktop::Preset preset, const std::string& title,
                const std::string& text) override;
  size_t askChoice(desktop::BoxIcon icon, const std::string& title, const std::string& text,
                   const std::vector<std::string>& buttons, size_t preset) override;
  std::optional<std::string> chooseFile(const std::string& title, const std::string& initialPath,
                                        std::span<const desktop::FileFilter> filters,
                                        desktop::FilterNames names) override;
  std::vector<std::string> chooseFiles(const std::string& title, const std::string& initialPath,
                                       std::span<const desktop::FileFilter> filters,
                                       desktop::FilterNames names) override;
  std::optional<std::string> chooseSaveFile(const std::string& title,
                                            const std::string& initialPath,
                                            std::span<const desktop::FileFilter> filters) override;
  std::optional<std::string> chooseFolder(const std::string& title,
                                          const std::string& startFolder) override;
  std::optional<uint32_t> chooseColor(uint32_t initial) override;
  // Without the effects box; the toolkit's font dialog offers no colour. It
  // opens on the font named, or on the installed font that stands in for
  // it, which a line above the lists then names. Accepted unchanged, the
  // name asked for comes back, not the stand-in's.
  std::optional<desktop::FontChoice> chooseFont(const std::string& name, int size) override;

 private:
  QWidget* parent() const;

  QWidget* owner_;
  text::StringTable* strings_;
};

}  // namespace kelvaro::gui
