#pragma once
// Whether a newer version exists: the update file's first characters read as
// a version number and compared with the program's own, the messages that
// follow, and the automatic check at start-up at the interval the user
// chose. The questions and messages go through the window's dialogs.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/dialogs.h"
#include "settings/settings.h"
#include "text/string_table.h"

namespace kelvaro::desktop {

inline constexpr std::string_view kUpdateFilePath = "/files/kelvaro.dat";
inline constexpr std::string_view kProductPagePath = "/kelvaro/";
// When set and not empty, the whole address of the update file in place of
// the vendor's (for example http://127.0.0.1:8080/files/kelvaro.dat).
inline constexpr const char* kUpdateAddressVariable = "KELVARO_UPDATE_ADDRESS";
// The General.updateRange code that switches the automatic check off.
inline constexpr int32_t kUpdateRangeNever = 5;

// The update file's address: the environment's override, else the vendor's
// site (without a trailing "/") followed by kUpdateFilePath.
std::string UpdateFileAddress(std::string_view vendorSite);

// Days between automatic checks for an interval code: 0 -> 1, 1 -> 7,
// 2 -> 30, 3 -> 90, 4 -> 180, 5 -> never (nullopt), any other -> 30.
std::optional<int> UpdateIntervalDays(int32_t rangeCode);

// Due when the last check plus the interval lies strictly before now (both
// in local-time seconds); never for code 5.
bool UpdateCheckDue(int32_t rangeCode, int64_t lastCheck, int64_t now);

enum class UpdateVerdict {
  ConnectionProblem,  // no number: nothing usable came back
  NoUpdate,           // the number is not above the program's own
  NewVersion,
};

// The reply's leading decimal number (spaces, tabs and a sign before it)
// against the program's own; nothing else of the reply is read.
UpdateVerdict JudgeUpdateReply(std::string_view reply, int ownVersion);

struct UpdateCheckTarget {
  std::string updateAddress;  // the update file
  std::string userAgent;      // the program title
  std::string productPage;    // opened on Yes to a new version
  int ownVersion = 0;         // 290
};

// The boxes of the check, with the texts of the string table's group "Msg":
// the error "Internet connection problems!", the information that there is
// no update, and the questions whether to check now and whether to download
// a new version (Yes preset).

// The command Check for Updates, once the reply's first characters are
// fetched (off the window's thread): judge them, then exactly one box; on
// Yes to a new version the product page is opened. Returns the verdict.
UpdateVerdict ReportUpdateReply(std::string_view reply, const UpdateCheckTarget& target,
                                const std::function<void(const std::string&)>& open,
                                Dialogs& dialogs, text::StringTable& strings);

// The check at start-up: when due, asks, runs check on Yes, and moves
// General.updateDate to now whatever the answer (the caller saves it with
// the configuration). Returns whether the check was due.
bool RunStartupUpdateCheck(GeneralSettings& general, int64_t now, Dialogs& dialogs,
                           text::StringTable& strings, const std::function<void()>& check);

}  // namespace kelvaro::desktop
