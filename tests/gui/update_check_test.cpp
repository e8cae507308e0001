/*
 * Checks the update logic without windows: the range code that maps to a day interval, the strict
 * due test, the start-up question that moves the stored date, the reading of the server's reply
 * into a verdict, and the check that fetches, shows one message and may open the download page.
 * Questions and messages go through ScriptedPrompts, which records each one in order, while
 * fetching and opening are lambdas that record their arguments. The last test swaps the lambda for
 * a real fetch against a local server, found through an environment variable that ScopedVariable
 * sets and then restores.
 */
#include "gui/update_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/http_fetch.h"
#include "support/http_server.h"

namespace kelvaro::gui {
namespace {

// Seconds in a day; kNow is a fixed clock reading, so each date below is an exact offset from it.
constexpr int64_t kDay = 86400;
constexpr int64_t kNow = 1'700'000'000;

// Answers the questions from a script and writes down what was shown.
class ScriptedPrompts : public UpdatePrompts {
 public:
  // The answers the two questions return; both default to yes.
  bool checkNow = true;
  bool download = true;
  // Every prompt shown, in call order, so a test can check that exactly one message appeared and
  // which one it was.
  std::vector<std::string> shown;

  bool askCheckNow() override {
    shown.push_back("ask check");
    return checkNow;
  }
  void showConnectionProblem() override { shown.push_back("connection problem"); }
  void showNoUpdate() override { shown.push_back("no update"); }
  bool askDownload() override {
    shown.push_back("new version");
    return download;
  }
};

// Sets the variable, or removes it for a null value, for one scope, and on destruction puts back
// the earlier value or its absence; name_ keeps the caller's pointer, which must outlive the
// object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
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

// Codes 0 to 4 give 1, 7, 30, 90 and 180 days, code 5 gives no interval at all, and every other
// code, negative or large, falls back to 30.
TEST(UpdateInterval, FollowsTheRangeCode) {
  const std::pair<int32_t, std::optional<int>> cases[] = {
      {0, 1},  {1, 7},   {2, 30},  {3, 90},  {4, 180},
      {5, {}}, {6, 30},  {-1, 30}, {99, 30}, {INT32_MIN, 30},
  };
  for (const auto& [code, days] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(UpdateIntervalDays(code), days);
  }
}

TEST(UpdateCheckDue, ComparesStrictly) {
  struct Case {
    int32_t range;
    int64_t last;
    int64_t now;
    bool due;
  };
  // A check is due only when more than the interval has passed: with code 1, a date exactly 7 days
  // back is not due and one second more is; code 7 uses the 30-day fallback and code 5 is never
  // due.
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

// Both answers move the date to now, so a refused question is not asked again until a full
// interval has passed.
TEST(AutoUpdateCheck, AsksWhenDueAndMovesTheDateWhateverTheAnswer) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    GeneralSettings general;
    general.updateRange = 1;
    general.updateDate = static_cast<LocalDate>(kNow - 7 * kDay - 1);
    ScriptedPrompts prompts;
    prompts.checkNow = yes;
    int checks = 0;
    // The return value says that the question was asked; the callback stands for the check itself
    // and runs only on yes.
    EXPECT_TRUE(autoUpdateCheck(general, kNow, prompts, [&] { ++checks; }));
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"ask check"});
    EXPECT_EQ(checks, yes ? 1 : 0);
    EXPECT_EQ(general.updateDate, kNow);
  }
}

TEST(AutoUpdateCheck, NotDueOrNeverLeavesEverythingAlone) {
  struct Case {
    int32_t range;
    int64_t last;
  };
  // An exact interval is not yet due, and code 5 means never, however old the date.
  for (const Case& c : {Case{1, kNow - 7 * kDay}, Case{5, 0}, Case{5, kNow - 1000 * kDay}}) {
    SCOPED_TRACE(c.range);
    GeneralSettings general;
    general.updateRange = c.range;
    general.updateDate = static_cast<LocalDate>(c.last);
    ScriptedPrompts prompts;
    int checks = 0;
    EXPECT_FALSE(autoUpdateCheck(general, kNow, prompts, [&] { ++checks; }));
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(general.updateDate, c.last);
  }
}

TEST(JudgeUpdateReply, ReadsTheLeadingNumber) {
  struct Case {
    std::string_view reply;
    int32_t number;
    UpdateVerdict verdict;
  };
  using enum UpdateVerdict;
  // The number is the leading integer after blanks and one optional sign: "2.9" reads as 2 and
  // "-12" as -12. Against version 290, a number above it is a new version and a non-zero one at or
  // below it is no update. A reply that reads as 0 is a connection problem, and so are empty and
  // non-numeric replies, which also read as 0.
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
    EXPECT_EQ(ReadReplyNumber(c.reply), c.number);
    EXPECT_EQ(JudgeUpdateReply(c.reply, 290), c.verdict);
  }
}

TEST(CheckForUpdates, ShowsOneMessageAndOpensThePageOnYes) {
  struct Case {
    std::string reply;
    bool download;
    std::string shown;
    bool opened;
  };
  // The fetch lambda stands in for the network and records the address and agent; the page is
  // opened only when the reply is newer and the download question is answered yes.
  const Case cases[] = {
      {"", true, "connection problem", false},
      {"290", true, "no update", false},
      {"291", true, "new version", true},
      {"291", false, "new version", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    std::vector<std::string> fetched, opened;
    const UpdateCheckServices services{
        [&](const std::string& address, const std::string& agent) {
          fetched.push_back(address + " | " + agent);
          return c.reply;
        },
        [&](const std::string& target) { opened.push_back(target); }};
    const UpdateCheckTarget target{"https://www.vistrane.example/files/kelvaro.dat",
                                   "Vistrane JPG to PSD 2.9",
                                   "https://www.vistrane.example/kelvaro/", 290};
    ScriptedPrompts prompts;
    prompts.download = c.download;
    checkForUpdates(target, services, prompts);
    EXPECT_EQ(fetched, std::vector<std::string>{
                           "https://www.vistrane.example/files/kelvaro.dat | Vistrane JPG to PSD 2.9"});
    EXPECT_EQ(prompts.shown, std::vector<std::string>{c.shown});
    EXPECT_EQ(opened, c.opened ? std::vector<std::string>{"https://www.vistrane.example/kelvaro/"}
                               : std::vector<std::string>{});
  }
}

TEST(UpdateFileAddress, TheEnvironmentPointsItElsewhere) {
  {
    // An unset variable and an empty one both fall back to the file path under the given base.
    ScopedVariable unset(kUpdateAddressVariable, nullptr);
    EXPECT_EQ(UpdateFileAddress("https://www.vistrane.example"),
              "https://www.vistrane.example/files/kelvaro.dat");
  }
  {
    ScopedVariable empty(kUpdateAddressVariable, "");
    EXPECT_EQ(UpdateFileAddress("https://www.vistrane.example"),
              "https://www.vistrane.example/files/kelvaro.dat");
  }
  ScopedVariable local(kUpdateAddressVariable, "http://127.0.0.1:8080/u.txt");
  EXPECT_EQ(UpdateFileAddress("https://www.vistrane.example"), "http://127.0.0.1:8080/u.txt");
}

// The whole check against a server on this machine, through the variable.
TEST(CheckForUpdates, AgainstALocalServer) {
  struct Case {
    std::string body;
    std::string shown;
  };
  // Each body is served after a bare status line; "2.9.1" reads as 2, and a word reads as 0.
  const Case cases[] = {{"291", "new version"}, {"2.9.1", "no update"}, {"Sorry", "connection problem"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    support::HttpTestServer server({{"HTTP/1.0 200 OK\r\n\r\n" + c.body}});
    ScopedVariable pointed(kUpdateAddressVariable, server.address().c_str());
    std::vector<std::string> opened;
    const UpdateCheckServices services{
        [](const std::string& address, const std::string& agent) {
          return platform::FetchReplyStart(address, agent);
        },
        [&](const std::string& target) { opened.push_back(target); }};
    const UpdateCheckTarget target{UpdateFileAddress("https://www.vistrane.example"),
                                   "Vistrane JPG to PSD 2.9",
                                   "https://www.vistrane.example/kelvaro/", 290};
    ScriptedPrompts prompts;
    checkForUpdates(target, services, prompts);
    EXPECT_EQ(prompts.shown, std::vector<std::string>{c.shown});
    // The request line must name the file path and use HTTP/1.0, and the agent must appear as a
    // header line of its own.
    EXPECT_EQ(server.request().substr(0, 33), "GET /files/kelvaro.dat HTTP/1.0\r\n");
    EXPECT_NE(server.request().find("\r\nUser-Agent: Vistrane JPG to PSD 2.9\r\n"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace kelvaro::gui
