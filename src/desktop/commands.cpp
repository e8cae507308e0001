/*
 * Holds the main window's command tables as constexpr arrays, hands them out as spans, and adds
 * two lookups over them. MenuEntryKeys joins an entry's shown accelerator with the other keys in
 * kShortcuts that run the same command; HasMenuEntry scans every menu for a non-rule entry with a
 * given command.
 */
#include "desktop/commands.h"

namespace kelvaro::desktop {

namespace {

// A rule carries CommandId::Nothing and empty texts; HasMenuEntry tells it apart by the flag, not
// by the command.
constexpr MenuEntry kRule{true, CommandId::Nothing, "", "", ""};

constexpr MenuEntry kFileMenu[] = {
    {false, CommandId::New, "New", "Ctrl+N", "New"},
    kRule,
    {false, CommandId::AddInputFiles, "Select Input Files", "Ctrl+O", "InFiles"},
    {false, CommandId::AddInputFolder, "Select Input Folder", "", "InFolder"},
    {false, CommandId::DeleteInputFiles, "Delete Input Files", "", "Delete"},
    kRule,
    {false, CommandId::SelectOutputFolder, "Select Output Folder", "", "OutFolder"},
    kRule,
    {false, CommandId::ImportInputFiles, "Import Input Files", "", "ImportFiles"},
    {false, CommandId::ExportInputFiles, "Export Input Files", "", "ExportFiles"},
    kRule,
    {false, CommandId::Exit, "Exit", "Ctrl+Q", "Exit"},
};

constexpr MenuEntry kEditMenu[] = {
    {false, CommandId::Copy, "Copy", "Ctrl+C", "Copy"},
    {false, CommandId::Delete, "Delete", "Del", "Delete"},
    kRule,
    {false, CommandId::SelectAll, "Select All", "Ctrl+A", "SelectAll"},
};

constexpr MenuEntry kConverterMenu[] = {
    {false, CommandId::Convert, "Convert", "F5", "Convert"},
    kRule,
    {false, CommandId::FindConverter, "Custom Converter", "", "CustomConverter"},
    kRule,
    {false, CommandId::Preferences, "Preferences", "", "Preferences"},
};

constexpr MenuEntry kHelpMenu[] = {
    {false, CommandId::UserManual, "Manual", "F1", "Help"},
    kRule,
    {false, CommandId::SendFeedback, "Send Feedback", "", "Email"},
    {false, CommandId::VisitHomepage, "Visit Homepage", "", "Web"},
    {false, CommandId::CheckForUpdates, "Check For New Version", "", "Updates"},
    kRule,
    {false, CommandId::About, "About", "", "About"},
};

// The order here is the order of the menu bar.
constexpr MenuLayout kMenus[] = {
    {"File", kFileMenu},
    {"Edit", kEditMenu},
    {"Converter", kConverterMenu},
    {"Help", kHelpMenu},
};

constexpr ToolbarEntry kSeparator{true, CommandId::Nothing, "", ""};

constexpr ToolbarEntry kToolbar[] = {
    {false, CommandId::New, "New", "New"},
    {false, CommandId::AddInputFiles, "Select Input Files", "InFiles"},
    {false, CommandId::AddInputFolder, "Select Input Folder", "InFolder"},
    {false, CommandId::SelectOutputFolder, "Select Output Folder", "OutFolder"},
    kSeparator,
    {false, CommandId::Preferences, "Preferences", "Preferences"},
    kSeparator,
    {false, CommandId::Convert, "Convert", "Convert"},
    kSeparator,
    {false, CommandId::UserManual, "Manual", "Help"},
    {false, CommandId::SendFeedback, "Send Feedback", "Email"},
    {false, CommandId::VisitHomepage, "Visit Homepage", "Web"},
    {false, CommandId::CheckForUpdates, "Check For New Version", "Updates"},
};

// Top to bottom beside the fields, as the header states.
constexpr FieldButton kFieldButtons[] = {
    {CommandId::AddInputFiles, "Select Input Files", "Add"},
    {CommandId::SelectOutputFolder, "Select Output Folder", "OutFolder"},
    {CommandId::OutputFormatOptions, "Output Format Options", "OutFormat"},
};

// Exit has two keys here, Alt+X and Ctrl+Q, and the Edit menu's accelerators are absent, so they
// stay with the file list.
constexpr Shortcut kShortcuts[] = {
    {"Ctrl+N", CommandId::New},
    {"Alt+X", CommandId::Exit},
    {"F5", CommandId::Convert},
    {"F1", CommandId::UserManual},
    {"Ctrl+O", CommandId::AddInputFiles},
    {"Ctrl+Q", CommandId::Exit},
    {"F10", CommandId::OpenMenuBar},
};

}  // namespace

std::span<const MenuLayout> MainMenuLayout() { return kMenus; }
std::span<const ToolbarEntry> MainToolbarLayout() { return kToolbar; }
std::span<const FieldButton> FieldButtons() { return kFieldButtons; }
std::span<const Shortcut> MainShortcuts() { return kShortcuts; }

// For Exit, whose entry shows "Ctrl+Q", the result is "Ctrl+Q" then "Alt+X": the accelerator goes
// first and its own match in kShortcuts is skipped so it is not listed twice. For Copy, "Ctrl+C"
// comes back alone, since no shortcut names Copy.
std::vector<std::string_view> MenuEntryKeys(const MenuEntry& entry) {
  std::vector<std::string_view> keys;
  // An entry without an accelerator starts empty, so its first key is the first matching shortcut.
  if (!entry.accelerator.empty()) keys.push_back(entry.accelerator);
  for (const Shortcut& shortcut : kShortcuts) {
    if (shortcut.command == entry.command && shortcut.keys != entry.accelerator) {
      keys.push_back(shortcut.keys);
    }
  }
  return keys;
}

// True for Exit; false for OpenMenuBar, which only the F10 shortcut runs.
bool HasMenuEntry(CommandId command) {
  for (const MenuLayout& menu : kMenus) {
    for (const MenuEntry& entry : menu.entries) {
      // Rules are skipped by their flag, so the Nothing command they carry never counts.
      if (!entry.rule && entry.command == command) return true;
    }
  }
  return false;
}

}  // namespace kelvaro::desktop
