#pragma once
// The window's dialogs answered by the test instead of a user: each reply is
// what the test put in, and every box and chooser is written down as it was
// asked.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "desktop/dialogs.h"

namespace support {

class AnsweringDialogs : public kelvaro::desktop::Dialogs {
 public:
  using BoxIcon = kelvaro::desktop::BoxIcon;
  using Preset = kelvaro::desktop::Preset;
  using FileFilter = kelvaro::desktop::FileFilter;
  using FilterNames = kelvaro::desktop::FilterNames;
  using FontChoice = kelvaro::desktop::FontChoice;

  // A message box, or a question when it has Yes and No or buttons of its
  // own (their captions, and the one Enter presses).
  struct Box {
    BoxIcon icon = BoxIcon::Information;
    std::string title;
    std::string text;
    bool question = false;
    Preset preset = Preset::None;
    std::vector<std::string> buttons = {};
    size_t presetButton = 0;
    bool operator==(const Box&) const = default;
  };

  // The replies.
  bool yes = false;  // to every question
  // To every box of buttons of its own: the index of the one pressed; none
  // presses the last, as Escape does.
  std::optional<size_t> choice;
  // Runs while a question is open, before it is answered: a real box keeps
  // the event loop turning meanwhile.
  std::function<void()> whileAsked;
  std::optional<std::string> file;
  std::vector<std::string> files;        // to the chooser of several files
  std::optional<std::string> saveFile;   // to the chooser of a file to write
  std::optional<std::string> folder;
  std::optional<uint32_t> color;
  std::optional<FontChoice> font;

  // What was asked, in order.
  std::vector<Box> boxes;
  int fileAsked = 0;
  std::string fileTitle, fileInitial;
  std::vector<FileFilter> filters;
  FilterNames filterNames = FilterNames::WithPatterns;
  int folderAsked = 0;
  std::string folderTitle, folderStart;
  std::vector<uint32_t> colorAsked;
  std::string fontName;
  int fontSize = -1;

  void showMessage(BoxIcon icon, const std::string& title, const std::string& text) override {
    boxes.push_back({icon, title, text});
  }
  bool askYesNo(BoxIcon icon, Preset preset, const std::string& title,
                const std::string& text) override {
    boxes.push_back({icon, title, text, true, preset});
    if (whileAsked) whileAsked();
    return yes;
  }
  size_t askChoice(BoxIcon icon, const std::string& title, const std::string& text,
                   const std::vector<std::string>& offered, size_t preset) override {
    boxes.push_back({icon, title, text, true, Preset::None, offered, preset});
    if (whileAsked) whileAsked();
    return choice.value_or(offered.empty() ? 0 : offered.size() - 1);
  }
  std::optional<std::string> chooseFile(const std::string& title, const std::string& initialPath,
                                        std::span<const FileFilter> offered,
                                        FilterNames names) override {
    ++fileAsked;
    fileTitle = title;
    fileInitial = initialPath;
    filters.assign(offered.begin(), offered.end());
    filterNames = names;
    return file;
  }
  std::vector<std::string> chooseFiles(const std::string& title, const std::string& initialPath,
                                       std::span<const FileFilter> offered,
                                       FilterNames names) override {
    chooseFile(title, initialPath, offered, names);
    return files;
  }
  std::optional<std::string> chooseSaveFile(const std::string& title,
                                            const std::string& initialPath,
                                            std::span<const FileFilter> offered) override {
    chooseFile(title, initialPath, offered, FilterNames::WithPatterns);
    return saveFile;
  }
  std::optional<std::string> chooseFolder(const std::string& title,
                                          const std::string& startFolder) override {
    ++folderAsked;
    folderTitle = title;
    folderStart = startFolder;
    return folder;
  }
  std::optional<uint32_t> chooseColor(uint32_t initial) override {
    colorAsked.push_back(initial);
    return color;
  }
  std::optional<FontChoice> chooseFont(const std::string& name, int size) override {
    fontName = name;
    fontSize = size;
    return font;
  }

  // The questions alone, and the message boxes alone.
  std::vector<Box> questions() const { return only(true); }
  std::vector<Box> messages() const { return only(false); }

 private:
  std::vector<Box> only(bool question) const {
    std::vector<Box> found;
    for (const Box& box : boxes) {
      if (box.question == question) found.push_back(box);
    }
    return found;
  }
};

}  // namespace support
