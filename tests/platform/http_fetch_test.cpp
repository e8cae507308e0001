#include "platform/http_fetch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/http_server.h"

namespace kelvaro::platform {
namespace {

using support::AfterScript;
using support::HttpTestServer;
using support::ServerStep;

constexpr std::string_view kTitle = "Vistrane JPG to PSD 2.9";
const std::string kHeader = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

// A clock that only moves when the fetch sleeps, so the ten-second limit
// passes in half a second and can be measured exactly. Each pause still
// lasts a real millisecond, so the server's bytes have time to arrive.
struct FakeClock {
  int64_t now = 5000;
  WaitClock clock() {
    return {[this] { return now; },
            [this](int ms) {
              now += ms;
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }};
  }
};

TEST(SplitHttpAddress, TakesHostPortAndPath) {
  struct Case {
    std::string_view address;
    std::string host;
    uint16_t port;
    std::string path;
  };
  const Case cases[] = {
      {"https://www.vistrane.example/files/kelvaro.dat", "www.vistrane.example", 80,
       "/files/kelvaro.dat"},
      {"http://127.0.0.1:8080/a/b?x=1&y=2", "127.0.0.1", 8080, "/a/b"},
      {"ftp://anna:secret@host.example:21/", "host.example", 21, "/"},
      {"user@host/p", "host", 80, "/p"},
      {"host.example", "host.example", 80, "/"},
      {"host.example:", "host.example", 80, "/"},
      {"http://host/?query", "host", 80, "/"},
      {"http://host/dir/file.txt#part", "host", 80, "/dir/file.txt#part"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const auto split = SplitHttpAddress(c.address);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->host, c.host);
    EXPECT_EQ(split->port, c.port);
    EXPECT_EQ(split->path, c.path);
  }
}

TEST(SplitHttpAddress, RefusesWhatCannotBeRequested) {
  for (std::string_view address :
       {"", "http://", "http://:80/x", "http://user@/x", "host:0", "host:65536", "host:80a/",
        "host:99999999999999999999/", "http://host/a\r\nX-Injected: 1", "http://ho\tst/"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(SplitHttpAddress(address));
  }
}

TEST(HttpGetRequest, WritesTheLinesInOrder) {
  const HttpAddress address{"www.vistrane.example", 80, "/files/kelvaro.dat"};
  EXPECT_EQ(HttpGetRequest(address, kTitle),
            "GET /files/kelvaro.dat HTTP/1.0\r\n"
            "Host: www.vistrane.example\r\n"
            "Accept: */*\r\n"
            "User-Agent: Vistrane JPG to PSD 2.9\r\n"
            "Connection: close\r\n"
            "\r\n");
  EXPECT_NE(HttpGetRequest(address, "").find(
                "\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; en)\r\n"),
            std::string::npos);
}

TEST(ReplyBodyStart, ReadsThreeCharactersOfTheFirstBody) {
  struct Case {
    std::string reply;
    std::string start;
  };
  const Case cases[] = {
      {kHeader + "291", "291"},
      {kHeader + "291\r\n", "291"},
      {kHeader + "2.9.1", "2.9"},
      {kHeader + " 300abc", "300"},
      {kHeader + "   42   ", "42"},
      {kHeader + "7", "7"},
      {kHeader, ""},
      {kHeader + "   ", ""},
      // The body ends at the next blank line.
      {kHeader + "12\r\n\r\n345", "12"},
      {kHeader + "\r\n\r\n291", ""},
      {"HTTP/1.0 404 Not Found\r\n\r\n<html><body>Not Found</body></html>", "<ht"},
      {"HTTP/1.0 200 OK\r\nContent-Length: 3\r\n291", ""},
      {"HTTP/1.0 200 OK\n\n291", ""},
      {"", ""},
      // Nothing after the first zero byte counts.
      {std::string("HTTP/1.0 200 OK\0\r\n\r\n291", 24), ""},
      {kHeader + std::string("2\0" "91", 4), "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(ReplyBodyStart(c.reply), c.start);
  }
}

TEST(FetchReplyStart, ReadsTheServersReply) {
  struct Case {
    std::string name;
    std::vector<ServerStep> script;
    std::string start;
  };
  const std::string padded404 = "HTTP/1.0 404 Not Found\r\nContent-Type: text/html\r\n\r\n"
                                "<html><head><title>404 Not Found</title></head></html>\r\n";
  const Case cases[] = {
      {"new version", {{kHeader + "291\n"}}, "291"},
      {"same version", {{kHeader + "290"}}, "290"},
      {"older version", {{kHeader + "150"}}, "150"},
      {"dotted version", {{kHeader + "2.9.1"}}, "2.9"},
      {"blank and letters", {{kHeader + " 300abc"}}, "300"},
      {"not found page", {{padded404}}, "<ht"},
      {"no blank line after the header", {{"HTTP/1.0 200 OK\r\nServer: x\r\n291"}}, ""},
      {"split across packets",
       {{"HTTP/1.0 200 OK\r\n"}, {"Content-Type: text/plain\r\n", 80}, {"\r\n", 80},
        {"2", 120}, {"91\r\n", 60}},
       "291"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server(c.script);
    EXPECT_EQ(FetchReplyStart(server.address(), kTitle), c.start);
  }
}

TEST(FetchReplyStart, SendsTheRequestBytes) {
  HttpTestServer server({{kHeader + "291"}});
  const std::string address =
      "https://someone@127.0.0.1:" + std::to_string(server.port()) + "/files/kelvaro.dat?v=2";
  EXPECT_EQ(FetchReplyStart(address, kTitle), "291");
  EXPECT_EQ(server.request(),
            "GET /files/kelvaro.dat HTTP/1.0\r\n"
            "Host: 127.0.0.1\r\n"
            "Accept: */*\r\n"
            "User-Agent: Vistrane JPG to PSD 2.9\r\n"
            "Connection: close\r\n"
            "\r\n");
}

TEST(FetchReplyStart, ReadsNoMoreThanTheBuffer) {
  // The body starts two bytes before the end of the buffer: only "29" fits.
  std::string reply = "HTTP/1.0 200 OK\r\nX-Padding: ";
  reply += std::string(kReplyBufferBytes - 2 - 4 - reply.size(), 'p');
  reply += "\r\n\r\n291 and more text that is never read";
  ASSERT_EQ(reply.find("291"), kReplyBufferBytes - 2);
  // The server holds the connection open: a full buffer alone ends the wait.
  HttpTestServer server({{reply}, {std::string(100000, 'x'), 50}}, AfterScript::StaySilent);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(FetchReplyStart(server.address(), kTitle), "29");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(FetchReplyStart, GivesUpAfterTenSecondsOfSilence) {
  struct Case {
    std::string name;
    std::vector<ServerStep> script;
    AfterScript after;
  };
  const Case cases[] = {
      {"accepts and says nothing", {}, AfterScript::StaySilent},
      // A closed connection with nothing in it waits out the limit too.
      {"closes without a word", {}, AfterScript::Close},
      // A reply that stops halfway must not hold the caller beyond the limit.
      {"stops after the header", {{"HTTP/1.0 200 OK\r\n"}}, AfterScript::StaySilent},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpTestServer server(c.script, c.after);
    FakeClock fake;
    const auto realStart = std::chrono::steady_clock::now();
    EXPECT_EQ(FetchReplyStart(server.address(), kTitle, fake.clock()), "");
    // The wait ends at the first look more than 10 000 ms after the request,
    // in steps of 20 ms.
    EXPECT_EQ(fake.now - 5000, kReplyWaitMs + kReplyPollMs);
    EXPECT_LT(std::chrono::steady_clock::now() - realStart, std::chrono::seconds(5));
  }
}

TEST(FetchReplyStart, EmptyWhenNoConnectionOpens) {
  EXPECT_EQ(FetchReplyStart("", kTitle), "");
  EXPECT_EQ(FetchReplyStart("http://127.0.0.1:" + std::to_string(support::closedLoopbackPort()) +
                                "/files/kelvaro.dat",
                            kTitle),
            "");
  EXPECT_EQ(FetchReplyStart("http://127.0.0.1:0/files/kelvaro.dat", kTitle), "");
}

}  // namespace
}  // namespace kelvaro::platform
