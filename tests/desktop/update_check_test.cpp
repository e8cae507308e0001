/*
 * Tests the update check from schedule to reply. UpdateIntervalDays turns the stored range code
 * into days, and UpdateCheckDue decides from the last date and now whether a check is due.
 * RunStartupUpdateCheck asks the user and moves the date. JudgeUpdateReply reads the leading
 * number of the server's reply against the program's own version. ReportUpdateReply shows the
 * matching box and opens the download page on yes. UpdateFileAddress lets an environment variable
 * redirect the fetch, which the last test uses to talk to a local HTTP server.
 */
#include "desktop/update_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/http_fetch.h"
#include "support/answering_dialogs.h"
#include "support/http_server.h"

namespace kelvaro::desktop {
namespace {

// Seconds per day, and a fixed Unix time so every date in the cases is reproducible.
constexpr int64_t kDay = 86400;
constexpr int64_t kNow = 1'700'000'000;

using Box = support::AnsweringDialogs::Box;

// The four boxes of the check, as the string table words them.
const Box kAskCheck{BoxIcon::Question, "Check for Updates", "Do you want to check for updates?",
                    true, Preset::Yes};
// The two information boxes carry no yes/no question and no preset answer, unlike kAskCheck and
// kNewVersion.
const Box kConnectionProblem{BoxIcon::Error, "Error", "Internet connection problems!"};
const Box kNoUpdate{BoxIcon::Information, "No Update",
                    "There is no update of Vistrane JPG to PSD yet. You're using the most recent "
                    "version."};
const Box kNewVersion{BoxIcon::Question, "New Update",
                      "A new version of Vistrane JPG to PSD is available! Are you ready to "
                      "download it right now?",
                      true, Preset::Yes};

// Built once on first use and shared by all tests, since a function-local static is initialised
// only once.
text::StringTable& strings() {
  static text::StringTable table = text::BuildStringTable();
  return table;
}

// Sets or, with a null value, unsets an environment variable for one scope, and restores the
// earlier value or absence when destroyed. Only the name pointer is kept, so the name must outlive
// the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string, because the pointer getenv returns may be overwritten
    // by the setenv below.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UpdateInterval, FollowsTheRangeCode) {
  // Codes 0 to 4 give 1, 7, 30, 90 and 180 days, and 5 gives no interval (never check). Any other
  // code, including negatives and INT32_MIN, falls back to 30 days.
  const std::pair<int32_t, std::optional<int>> cases[] = {
      {0, 1},  {1, 7},   {2, 30},  {3, 90},  {4, 180},
      {5, {}}, {6, 30},  {-1, 30}, {99, 30}, {INT32_MIN, 30},
  };
  for (const auto& [code, days] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(UpdateIntervalDays(code), days);
  }
}

// A check is due only when strictly more than the interval has passed. For range 1 (7 days), a
// date exactly 604800 seconds old is not due, and one second older is. Unknown range 7 behaves as
// 30 days, and range 5 is never due, even from time 0. With range 4 and INT32_MAX as the last
// date, only two days pass before now, so the check is not due.
TEST(UpdateCheckDue, ComparesStrictly) {
  struct Case {
    int32_t range;
    int64_t last;
    int64_t now;
    bool due;
  };
  const Case cases[] = {
      {1, kNow - 7 * kDay, kNow, false},
      {1, kNow - 7 * kDay - 1, kNow, true},
      {0, kNow - kDay, kNow, false},
      {0, kNow - kDay - 1, kNow, true},
      {4, kNow - 180 * kDay - 1, kNow, true},
      {7, kNow - 30 * kDay, kNow, false},
      {7, kNow - 30 * kDay - 1, kNow, true},
      {5, 0, kNow, false},
      // A date in the future, and one at the end of the stored range, are
      // not due and do not wrap round into the past.
      {0, kNow + kDay, kNow, false},
      {4, INT32_MAX, INT32_MAX + 2 * kDay, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.range << " " << c.last << " " << c.now);
    EXPECT_EQ(UpdateCheckDue(c.range, c.last, c.now), c.due);
  }
}

// A due check asks once and runs the check callback only on yes. It stores now as the new date and
// returns true for either answer.
TEST(AutoUpdateCheck, AsksWhenDueAndMovesTheDateWhateverTheAnswer) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    GeneralSettings general;
    general.updateRange = 1;
    // One second older than the 7-day interval of range 1, so just due.
    general.updateDate = static_cast<LocalDate>(kNow - 7 * kDay - 1);
    support::AnsweringDialogs dialogs;
    dialogs.yes = yes;
    int checks = 0;
    EXPECT_TRUE(RunStartupUpdateCheck(general, kNow, dialogs, strings(), [&] { ++checks; }));
    EXPECT_EQ(dialogs.boxes, std::vector<Box>{kAskCheck});
    EXPECT_EQ(checks, yes ? 1 : 0);
    EXPECT_EQ(general.updateDate, kNow);
  }
}

// The three cases are exactly 7 days under range 1 and range 5 twice. None shows a box, runs the
// check or touches the date, and the call returns false.
TEST(AutoUpdateCheck, NotDueOrNeverLeavesEverythingAlone) {
  struct Case {
    int32_t range;
    int64_t last;
  };
  for (const Case& c : {Case{1, kNow - 7 * kDay}, Case{5, 0}, Case{5, kNow - 1000 * kDay}}) {
    SCOPED_TRACE(c.range);
    GeneralSettings general;
    general.updateRange = c.range;
    general.updateDate = static_cast<LocalDate>(c.last);
    support::AnsweringDialogs dialogs;
    int checks = 0;
    EXPECT_FALSE(RunStartupUpdateCheck(general, kNow, dialogs, strings(), [&] { ++checks; }));
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(general.updateDate, c.last);
  }
}

// The reply's leading integer is compared with the own version 290. A larger number means
// NewVersion and otherwise NoUpdate, while no number or zero means ConnectionProblem. Leading
// whitespace and a sign are accepted, "2.9" reads as 2, and prefixed forms such as "$FF" or "%11"
// read as no number.
TEST(JudgeUpdateReply, ReadsTheLeadingNumber) {
  struct Case {
    std::string_view reply;
    int32_t number;
    UpdateVerdict verdict;
  };
  using enum UpdateVerdict;
  const Case cases[] = {
      {"291", 291, NewVersion},      {"290", 290, NoUpdate},
      {"150", 150, NoUpdate},        {"2.9", 2, NoUpdate},
      {"300", 300, NewVersion},      {"999", 999, NewVersion},
      {"", 0, ConnectionProblem},    {"<ht", 0, ConnectionProblem},
      {"000", 0, ConnectionProblem}, {"abc", 0, ConnectionProblem},
      {" 29", 29, NoUpdate},         {"\t7", 7, NoUpdate},
      {"+30", 30, NoUpdate},         {"-12", -12, NoUpdate},
      {"$FF", 0, ConnectionProblem}, {"%11", 0, ConnectionProblem},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(JudgeUpdateReply(c.reply, 290), c.verdict);
    // The number read is the version where a newer one starts.
    if (c.number != 0) {
      // Checks the comparison is strictly greater. A version equal to the number is not updated,
      // and one lower is. For "-12", version -12 gives NoUpdate and -13 gives NewVersion.
      EXPECT_EQ(JudgeUpdateReply(c.reply, c.number), UpdateVerdict::NoUpdate);
      EXPECT_EQ(JudgeUpdateReply(c.reply, c.number - 1), UpdateVerdict::NewVersion);
    }
  }
}

// Each reply shows exactly one box. The page opener is called with the target's page only when the
// reply is newer and the user answers yes.
TEST(ReportUpdateReply, ShowsOneBoxAndOpensThePageOnYes) {
  struct Case {
    std::string reply;
    bool download;
    Box shown;
    bool opened;
  };
  const Case cases[] = {
      {"", true, kConnectionProblem, false},
      {"290", true, kNoUpdate, false},
      {"291", true, kNewVersion, true},
      {"291", false, kNewVersion, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    std::vector<std::string> opened;
    const UpdateCheckTarget target{"https://www.vistrane.example/files/kelvaro.dat",
                                   "Vistrane JPG to PSD 2.9",
                                   "https://www.vistrane.example/kelvaro/", 290};
    support::AnsweringDialogs dialogs;
    dialogs.yes = c.download;
    ReportUpdateReply(
        c.reply, target, [&](const std::string& page) { opened.push_back(page); }, dialogs,
        strings());
    EXPECT_EQ(dialogs.boxes, std::vector<Box>{c.shown});
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{"https://www.vistrane.example/kelvaro/"}
                               : std::vector<std::string>{});
  }
}

// When the variable is unset or empty, the address is the site followed by "/files/kelvaro.dat". A
// non-empty value replaces the whole address.
TEST(UpdateFileAddress, TheEnvironmentPointsItElsewhere) {
  {
    ScopedVariable unset(kUpdateAddressVariable, nullptr);
    EXPECT_EQ(UpdateFileAddress("https://www.vistrane.example"),
              "https://www.vistrane.example/files/kelvaro.dat");
  }
  {
    ScopedVariable empty(kUpdateAddressVariable, "");
    EXPECT_EQ(UpdateFileAddress("https://www.vistrane.example"),
              "https://www.vistrane.example/files/kelvaro.dat");
  }
  // This last scope lasts until the end of the test, so the variable is restored when the test
  // returns.
  ScopedVariable local(kUpdateAddressVariable, "http://127.0.0.1:8080/u.txt");
  EXPECT_EQ(UpdateFileAddress("https://www.vistrane.example"), "http://127.0.0.1:8080/u.txt");
}

// The whole check against a server on this machine, through the variable.
TEST(ReportUpdateReply, AgainstALocalServer) {
  struct Case {
    std::string body;
    Box shown;
  };
  // "2.9.1" reads as 2, below 290, so it means no update, and "Sorry" has no number, so it is a
  // connection problem.
  const Case cases[] = {{"291", kNewVersion}, {"2.9.1", kNoUpdate}, {"Sorry", kConnectionProblem}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    support::HttpTestServer server({{"HTTP/1.0 200 OK\r\n\r\n" + c.body}});
    // Must be set before UpdateFileAddress reads the variable two lines below; otherwise the real
    // site would be fetched.
    ScopedVariable pointed(kUpdateAddressVariable, server.address().c_str());
    std::vector<std::string> opened;
    const UpdateCheckTarget target{UpdateFileAddress("https://www.vistrane.example"),
                                   "Vistrane JPG to PSD 2.9",
                                   "https://www.vistrane.example/kelvaro/", 290};
    support::AnsweringDialogs dialogs;
    ReportUpdateReply(
        platform::FetchReplyStart(target.updateAddress, target.userAgent), target,
        [&](const std::string& page) { opened.push_back(page); }, dialogs, strings());
    EXPECT_EQ(dialogs.boxes, std::vector<Box>{c.shown});
    // 33 bytes is exactly the request line "GET /files/kelvaro.dat HTTP/1.0\r\n", so the fetch
    // uses HTTP/1.0 and the path of the address.
    EXPECT_EQ(server.request().substr(0, 33), "GET /files/kelvaro.dat HTTP/1.0\r\n");
    EXPECT_NE(server.request().find("\r\nUser-Agent: Vistrane JPG to PSD 2.9\r\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace kelvaro::desktop
