#include "desktop/update_check.h"

#include <cstdlib>

namespace kelvaro::desktop {

namespace {
constexpr int64_t kSecondsPerDay = 86400;
}

std::string UpdateFileAddress(std::string_view vendorSite) {
  const char* override = std::getenv(kUpdateAddressVariable);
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
    default: return 30;
  }
}

bool UpdateCheckDue(int32_t rangeCode, int64_t lastCheck, int64_t now) {
  const std::optional<int> days = UpdateIntervalDays(rangeCode);
  // 64-bit sums: a date near the end of the stored 32-bit range must not
  // wrap round into the past.
  return days && lastCheck + *days * kSecondsPerDay < now;
}

// The option parser's integer reader also takes "$" and "%" numbers; the
// version in the update file is decimal only.
int32_t ReadReplyNumber(std::string_view reply) {
  size_t at = 0;
  while (at < reply.size() && (reply[at] == ' ' || reply[at] == '\t')) ++at;
  bool negative = false;
  if (at < reply.size() && (reply[at] == '+' || reply[at] == '-')) {
    negative = reply[at] == '-';
    ++at;
  }
  int64_t value = 0;
  for (; at < reply.size() && reply[at] >= '0' && reply[at] <= '9'; ++at) {
    value = value * 10 + (reply[at] - '0');
    if (value > INT32_MAX) return negative ? INT32_MIN : INT32_MAX;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

UpdateVerdict JudgeUpdateReply(std::string_view reply, int ownVersion) {
  const int32_t number = ReadReplyNumber(reply);
  if (number == 0) return UpdateVerdict::ConnectionProblem;
  return number > ownVersion ? UpdateVerdict::NewVersion : UpdateVerdict::NoUpdate;
}

UpdateVerdict checkForUpdates(const UpdateCheckTarget& target, const UpdateCheckServices& services,
                              UpdatePrompts& prompts) {
  const std::string reply = services.fetch(target.updateAddress, target.userAgent);
  const UpdateVerdict verdict = JudgeUpdateReply(reply, target.ownVersion);
  switch (verdict) {
    case UpdateVerdict::ConnectionProblem:
      prompts.showConnectionProblem();
      break;
    case UpdateVerdict::NoUpdate:
      prompts.showNoUpdate();
      break;
    case UpdateVerdict::NewVersion:
      if (prompts.askDownload()) services.open(target.productPage);
      break;
  }
  return verdict;
}

bool autoUpdateCheck(GeneralSettings& general, int64_t now, UpdatePrompts& prompts,
                     const std::function<void()>& check) {
  if (!UpdateCheckDue(general.updateRange, general.updateDate, now)) return false;
  if (prompts.askCheckNow()) check();
  general.updateDate = static_cast<LocalDate>(now);
  return true;
}

}  // namespace kelvaro::desktop
