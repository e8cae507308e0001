/*
 * Turns the update file's reply into a verdict and one message box, and decides at start-up
 * whether the automatic check is due. Both paths reach the user through two helpers that take
 * their texts from the string table's group "Msg".
 */
#include "desktop/update_check.h"

#include <cstdlib>

#include "text/integer.h"

namespace kelvaro::desktop {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

void showBox(Dialogs& dialogs, text::StringTable& strings, BoxIcon icon, const char* titleKey,
             const char* textKey) {
  dialogs.showMessage(icon, strings.LocalizedString("Msg", titleKey),
                      strings.LocalizedString("Msg", textKey));
}

bool ask(Dialogs& dialogs, text::StringTable& strings, const char* titleKey, const char* textKey) {
  // Yes is preset, so the default answer accepts the check or the download.
  return dialogs.askYesNo(BoxIcon::Question, Preset::Yes, strings.LocalizedString("Msg", titleKey),
                          strings.LocalizedString("Msg", textKey));
}

}  // namespace

std::string UpdateFileAddress(std::string_view vendorSite) {
  const char* override = std::getenv(kUpdateAddressVariable);
  // An empty variable counts as unset, so the vendor's address is used.
  if (override && *override) return override;
  return std::string(vendorSite) + std::string(kUpdateFilePath);
}

std::optional<int> UpdateIntervalDays(int32_t rangeCode) {
  switch (rangeCode) {
    case 0: return 1;
    case 1: return 7;
    case 2: return 30;
    case 3: return 90;
    case 4: return 180;
    case kUpdateRangeNever: return std::nullopt;
    // Unknown codes, negative ones included, fall back to the 30-day interval.
    default: return 30;
  }
}

// Example: code 1 (7 days) with the last check at 0 is not yet due at now 604800, but is due at
// 604801.
bool UpdateCheckDue(int32_t rangeCode, int64_t lastCheck, int64_t now) {
  const std::optional<int> days = UpdateIntervalDays(rangeCode);
  // 64-bit sums: a date near the end of the stored 32-bit range must not
  // wrap round into the past.
  return days && lastCheck + *days * kSecondsPerDay < now;
}

UpdateVerdict JudgeUpdateReply(std::string_view reply, int ownVersion) {
  // The version in the update file is decimal only, never "$" or "%".
  const int32_t number = text::ReadInteger(reply, text::IntegerForm::Decimal);
  // A zero reading counts as nothing usable. Otherwise the comparison is strict: with ownVersion
  // 290, "291" is NewVersion and "290" or "289" is NoUpdate.
  if (number == 0) return UpdateVerdict::ConnectionProblem;
  return number > ownVersion ? UpdateVerdict::NewVersion : UpdateVerdict::NoUpdate;
}

UpdateVerdict ReportUpdateReply(std::string_view reply, const UpdateCheckTarget& target,
                                const std::function<void(const std::string&)>& open,
                                Dialogs& dialogs, text::StringTable& strings) {
  const UpdateVerdict verdict = JudgeUpdateReply(reply, target.ownVersion);
  switch (verdict) {
    case UpdateVerdict::ConnectionProblem:
      showBox(dialogs, strings, BoxIcon::Error, "Error", "Internet connection problems");
      break;
    case UpdateVerdict::NoUpdate:
      showBox(dialogs, strings, BoxIcon::Information, "No Update", "No Update Text");
      break;
    case UpdateVerdict::NewVersion:
      // The page opens only on Yes; No leaves nothing more to do.
      if (ask(dialogs, strings, "New Update", "New Update Text")) open(target.productPage);
      break;
  }
  return verdict;
}

bool RunStartupUpdateCheck(GeneralSettings& general, int64_t now, Dialogs& dialogs,
                           text::StringTable& strings, const std::function<void()>& check) {
  if (!UpdateCheckDue(general.updateRange, general.updateDate, now)) return false;
  if (ask(dialogs, strings, "Check for Updates", "Ask check for updates")) check();
  // The date moves after check() returns and even on No, so the question comes back only after
  // another full interval.
  general.updateDate = static_cast<LocalDate>(now);
  return true;
}

}  // namespace kelvaro::desktop
