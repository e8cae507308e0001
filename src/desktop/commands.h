#pragma once
// The main window's commands: one identifier per action, shared by its menu
// item, toolbar button, field button and keyboard shortcut, and the tables
// that lay out the menus and the toolbar.
#include <span>
#include <string_view>
#include <vector>

namespace kelvaro::desktop {

enum class CommandId {
  New = 0,
  Exit = 3,
  DeleteInputFiles = 4,
  AddInputFiles = 5,
  AddInputFolder = 6,
  SelectOutputFolder = 7,
  OutputFormatOptions = 8,
  ImportInputFiles = 10,
  ExportInputFiles = 11,
  Copy = 12,
  Delete = 13,
  Convert = 14,
  SelectAll = 15,
  FindConverter = 16,
  Preferences = 17,
  UserManual = 18,
  SendFeedback = 21,
  VisitHomepage = 22,
  CheckForUpdates = 23,
  About = 24,
  // F10: the menu bar takes the keyboard, its first menu open.
  OpenMenuBar = 98,
  Nothing = 99,
};

// A menu entry or a rule (separator) between entries.
struct MenuEntry {
  bool rule = false;
  CommandId command = CommandId::Nothing;
  std::string_view key;          // group "Menu" of the string table
  std::string_view accelerator;  // the key the item shows, empty for none
  std::string_view icon;         // MenuIcons name
};

struct MenuLayout {
  std::string_view titleKey;  // group "Menu"
  std::span<const MenuEntry> entries;
};

// File, Edit, Converter, Help, in order.
std::span<const MenuLayout> MainMenuLayout();

struct ToolbarEntry {
  bool separator = false;
  CommandId command = CommandId::Nothing;
  std::string_view tipKey;  // group "Menu": the tooltip
  std::string_view icon;    // ToolbarIcons name
};

std::span<const ToolbarEntry> MainToolbarLayout();

// The three one-button bars beside the fields, top to bottom.
struct FieldButton {
  CommandId command;
  std::string_view tipKey;  // group "Menu"
  std::string_view icon;    // MenuIcons name
};

std::span<const FieldButton> FieldButtons();

struct Shortcut {
  std::string_view keys;  // in the toolkit's portable key text
  CommandId command;
};

// Ctrl+N, Alt+X, F5, F1, and the keys of a Linux desktop beside them:
// Ctrl+O adds files, Ctrl+Q exits, F10 opens the menu bar. The Edit menu's
// keys (its entries' Ctrl+C, Del, Ctrl+A) belong to the file list, so that
// the fields keep their own.
std::span<const Shortcut> MainShortcuts();

// The keys of MainShortcuts that run a menu entry's command, the one the
// item shows first. A menu item carries them, so that they are shown and
// said with it; a key whose command has no menu item belongs to the window.
std::vector<std::string_view> MenuEntryKeys(const MenuEntry& entry);
bool HasMenuEntry(CommandId command);

}  // namespace kelvaro::desktop
