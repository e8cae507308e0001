#include "desktop/commands.h"

namespace kelvaro::desktop {

namespace {

constexpr MenuEntry kRule{true, CommandId::Nothing, "", "", ""};

constexpr MenuEntry kFileMenu[] = {
    {false, CommandId::New, "New", "Ctrl+N", "New"},
    kRule,
    {false, CommandId::AddInputFile, "Select Input File", "Ctrl+O", "Add"},
    {false, CommandId::SelectOutputFolder, "Select Output Folder", "", "OutFolder"},
    kRule,
    {false, CommandId::Exit, "Exit", "Alt+X", "Exit"},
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

constexpr MenuLayout kMenus[] = {
    {"File", kFileMenu},
    {"Converter", kConverterMenu},
    {"Help", kHelpMenu},
};

constexpr ToolbarEntry kSeparator{true, CommandId::Nothing, "", ""};

constexpr ToolbarEntry kToolbar[] = {
    {false, CommandId::New, "New", "New"},
    {false, CommandId::AddInputFile, "Select Input File", "Add"},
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

constexpr FieldButton kFieldButtons[] = {
    {CommandId::AddInputFile, "Select Input File", "Add"},
    {CommandId::SelectOutputFolder, "Select Output Folder", "OutFolder"},
    {CommandId::OutputFormatOptions, "Output Format Options", "OutFormat"},
};

constexpr Shortcut kShortcuts[] = {
    {"Ctrl+N", CommandId::New},
    {"Alt+X", CommandId::Exit},
    {"F5", CommandId::Convert},
    {"F1", CommandId::UserManual},
    {"Ctrl+O", CommandId::AddInputFile},
    {"Ctrl+Q", CommandId::Exit},
    {"F10", CommandId::OpenMenuBar},
};

}  // namespace

std::span<const MenuLayout> MainMenuLayout() { return kMenus; }
std::span<const ToolbarEntry> MainToolbarLayout() { return kToolbar; }
std::span<const FieldButton> FieldButtons() { return kFieldButtons; }
std::span<const Shortcut> MainShortcuts() { return kShortcuts; }

}  // namespace kelvaro::desktop
