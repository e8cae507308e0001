#pragma once
// A tiny HTTP/1.0 client for one purpose: fetch a short text file and hand
// back the first three characters of its body. The request is written here
// byte for byte; the reply is read into a fixed buffer and nothing past it is
// ever read.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro::platform {

// The whole reply that is looked at; the rest is never read.
inline constexpr size_t kReplyBufferBytes = 2048;
// How long after the request the reply may take, counted from the moment
// the request was sent. Opening the connection has a limit of the same
// length of its own.
inline constexpr int64_t kReplyWaitMs = 10000;
// The pause between two looks for waiting data.
inline constexpr int kReplyPollMs = 20;
// Sent when the caller names no user agent.
inline constexpr std::string_view kDefaultUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; en)";

struct HttpAddress {
  std::string host;
  uint16_t port = 80;
  std::string path = "/";
};

// "https://user@host:8080/a/b?q" -> host "host", port 8080, path "/a/b".
// The scheme is ignored (the request is always plain HTTP), a user part
// before "@" is skipped, the port is 80 when none is named. nullopt when the
// host is empty, the port is no number from 1 to 65535, or the address holds
// a control character (which would end a request line early).
std::optional<HttpAddress> SplitHttpAddress(std::string_view address);

// The request bytes: the GET line, Host, Accept, User-Agent (the default one
// when userAgent is empty), Connection, each ending with CR LF, then an empty
// line.
std::string HttpGetRequest(const HttpAddress& address, std::string_view userAgent);

// From the raw reply: the body is what lies between the first CR LF CR LF and
// the next one (or the end); the result is its first three characters after
// spaces are trimmed from both ends. Empty when there is no CR LF CR LF. The
// reply counts only up to its first zero byte.
std::string ReplyBodyStart(std::string_view reply);

// The clock of the reply wait, so tests can run the ten seconds in no time.
struct WaitClock {
  std::function<int64_t()> nowMs;
  std::function<void(int)> sleepMs;
};
// The monotonic clock and a real sleep.
WaitClock SystemWaitClock();

// Fetches the address and returns ReplyBodyStart of the reply, or empty text
// when the address is unusable, the host cannot be resolved (IPv4 only), the
// connection cannot be opened, or nothing arrives in time. Blocks the caller
// for up to kReplyWaitMs after the request plus the time the connection
// takes to open.
std::string FetchReplyStart(std::string_view address, std::string_view userAgent,
                            const WaitClock& clock = SystemWaitClock());

}  // namespace kelvaro::platform
