#include "morvane/callback_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <string_view>
#include <vector>

namespace morvane::signin {
namespace {

using std::chrono::milliseconds;

// --- The request line -------------------------------------------------------

TEST(ParseCallbackLine, TakesCodeStateAndErrorFromTheQuery) {
  struct Case {
    const char* name;
    std::string line;
    CallbackResult expected;
  };
  const std::vector<Case> cases = {
      {"code and state", "GET /callback?code=abc&state=xyz HTTP/1.1\r\n", {"abc", "xyz", {}}},
      {"error and state",
       "GET /callback?error=access_denied&state=xyz HTTP/1.1",
       {{}, "xyz", "access_denied"}},
      {"code and error", "GET /callback?code=c&error=e HTTP/1.1", {"c", {}, "e"}},
      {"no query", "GET /favicon.ico HTTP/1.1", {}},
      {"state only", "GET /callback?state=s HTTP/1.1", {{}, "s", {}}},
      {"path not tested", "GET /other?code=abc HTTP/1.1", {"abc", {}, {}}},
      {"method not tested", "POST /callback?code=abc HTTP/1.1", {"abc", {}, {}}},
      {"empty code", "GET /callback?code= HTTP/1.1", {"", {}, {}}},
      {"plus and escapes", "GET /callback?code=a%2Bb+c HTTP/1.1", {"a+b c", {}, {}}},
      {"percent not hex", "GET /callback?code=%zz HTTP/1.1", {"%zz", {}, {}}},
      {"percent at end", "GET /callback?code=50% HTTP/1.1", {"50%", {}, {}}},
      {"percent one digit", "GET /callback?code=5%4 HTTP/1.1", {"5%4", {}, {}}},
      {"utf-8 escapes", "GET /callback?code=%C3%A9 HTTP/1.1", {"\xC3\xA9", {}, {}}},
      {"invalid byte", "GET /callback?code=%FF HTTP/1.1", {"\xEF\xBF\xBD", {}, {}}},
      {"last wins", "GET /callback?code=1&code=2 HTTP/1.1", {"2", {}, {}}},
      {"key case-sensitive", "GET /callback?Code=1 HTTP/1.1", {}},
      {"key not decoded", "GET /callback?co%64e=1 HTTP/1.1", {}},
      {"piece without equals", "GET /callback?code&state=s&&x=1 HTTP/1.1", {{}, "s", {}}},
      {"value keeps later equals", "GET /callback?code=a=b HTTP/1.1", {"a=b", {}, {}}},
      {"runs of blanks", "GET \t  /callback?code=abc   HTTP/1.1", {"abc", {}, {}}},
      {"target only", "GET /callback?code=abc", {"abc", {}, {}}},
      {"one piece", "/callback?code=abc", {}},
      {"empty line", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(parse_callback_line(c.line), c.expected);
  }
}

// --- The page ---------------------------------------------------------------

TEST(ResultResponse, SendsOneOfTwoPagesWithTheirLengths) {
  struct Case {
    const char* name;
    bool signed_in;
    std::size_t page_length;
    std::string title;
  };
  const Case cases[] = {
      {"signed in", true, 451, "You are signed in"},
      {"stopped", false, 434, "Sign-in stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string response = result_response(c.signed_in);
    const std::string head =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
        std::to_string(c.page_length) + "\r\nConnection: close\r\n\r\n";
    ASSERT_EQ(response.substr(0, head.size()), head);
    const std::string page = response.substr(head.size());
    EXPECT_EQ(page.size(), c.page_length);
    EXPECT_TRUE(page.starts_with("<!doctype html><html><head><meta charset=\"utf-8\"><title>" +
                                 c.title + "</title><style>body{"));
    EXPECT_NE(page.find("<h1>" + c.title + "</h1>"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</p></div></body></html>"));
  }
}

// --- The listener over real loopback sockets --------------------------------

class Client {
 public:
  explicit Client(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    // A bound on every read, so a broken listener fails the test instead of hanging it.
    timeval limit{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;
  ~Client() { ::close(fd_); }

  bool connected() const { return connected_; }
  void send(std::string_view bytes) {
    static_cast<void>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
  }
  // Everything until the listener closes the connection.
  std::string read_to_end() {
    std::string all;
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0) return all;
      all.append(buffer, static_cast<std::size_t>(got));
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

std::string request(std::uint16_t port, std::string_view bytes) {
  Client client(port);
  client.send(bytes);
  return client.read_to_end();
}

class CallbackListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = open_callback_listener();
    ASSERT_TRUE(std::holds_alternative<CallbackListener>(opened))
        << std::get<ListenerError>(opened).message;
    listener_.emplace(std::get<CallbackListener>(std::move(opened)));
    port_ = listener_->port();
  }

  ListenerResult<CallbackResult> wait(const WaitOptions& options = fast()) {
    return wait_for_callback(std::move(*listener_), options);
  }

  static WaitOptions fast() {
    WaitOptions options;
    options.deadline = std::chrono::seconds(10);
    options.poll_interval = milliseconds(5);
    return options;
  }

  std::optional<CallbackListener> listener_;
  std::uint16_t port_ = 0;
};

TEST_F(CallbackListenerTest, CodeEndsTheWaitWithTheSignedInPage) {
  auto browser = std::async(std::launch::async, [&] {
    return request(port_, "GET /callback?code=abc&state=xyz HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  });
  const auto result = wait();
  ASSERT_TRUE(std::holds_alternative<CallbackResult>(result));
  EXPECT_EQ(std::get<CallbackResult>(result), (CallbackResult{"abc", "xyz", {}}));
  const std::string response = browser.get();
  EXPECT_EQ(response, result_response(true));
  EXPECT_NE(response.find("Content-Length: 451\r\n"), std::string::npos);
}

TEST_F(CallbackListenerTest, ErrorEndsTheWaitWithTheStoppedPage) {
  auto browser = std::async(std::launch::async, [&] {
    return request(port_, "GET /callback?error=access_denied&state=xyz HTTP/1.1\r\n\r\n");
  });
  const auto result = wait();
  ASSERT_TRUE(std::holds_alternative<CallbackResult>(result));
  EXPECT_EQ(std::get<CallbackResult>(result), (CallbackResult{{}, "xyz", "access_denied"}));
  const std::string response = browser.get();
  EXPECT_EQ(response, result_response(false));
  EXPECT_NE(response.find("Content-Length: 434\r\n"), std::string::npos);
}

TEST_F(CallbackListenerTest, IconRequestAndEmptyConnectionDoNotEndTheWait) {
  auto browser = std::async(std::launch::async, [&] {
    std::vector<std::string> responses;
    responses.push_back(request(port_, "GET /favicon.ico HTTP/1.1\r\n\r\n"));
    { Client closes_at_once(port_); }
    responses.push_back(request(port_, "GET /callback?state=only HTTP/1.1\r\n\r\n"));
    responses.push_back(request(port_, "GET /callback?code=real&state=s HTTP/1.1\r\n\r\n"));
    return responses;
  });
  const auto result = wait();
  ASSERT_TRUE(std::holds_alternative<CallbackResult>(result));
  EXPECT_EQ(std::get<CallbackResult>(result), (CallbackResult{"real", "s", {}}));
  const auto responses = browser.get();
  EXPECT_EQ(responses[0], result_response(false));
  EXPECT_EQ(responses[1], result_response(false));
  EXPECT_EQ(responses[2], result_response(true));
}

TEST_F(CallbackListenerTest, ReadsTheRequestLineOnlyUpToTheBufferSize) {
  const std::string prefix = "GET /callback?code=";
  auto browser = std::async(std::launch::async, [&] {
    return request(port_, prefix + std::string(10000, 'a') + " HTTP/1.1\r\n\r\n");
  });
  const auto result = wait();
  ASSERT_TRUE(std::holds_alternative<CallbackResult>(result));
  EXPECT_EQ(std::get<CallbackResult>(result).code, std::string(8192 - prefix.size(), 'a'));
  browser.get();
}

TEST_F(CallbackListenerTest, RequestLineThatIsNotUtf8EndsTheWait) {
  auto browser = std::async(std::launch::async, [&] {
    return request(port_, "GET /callback?code=\xFF HTTP/1.1\r\n\r\n");
  });
  const auto result = wait();
  ASSERT_TRUE(std::holds_alternative<ListenerError>(result));
  EXPECT_EQ(std::get<ListenerError>(result).message,
            "Could not read the request: stream did not contain valid UTF-8");
  // No page on a failed read: the connection just closes.
  EXPECT_EQ(browser.get(), "");
}

TEST_F(CallbackListenerTest, SilentConnectionEndsTheWaitAfterTheReadTimeOut) {
  auto browser = std::async(std::launch::async, [&] {
    Client silent(port_);
    return silent.read_to_end();
  });
  WaitOptions options = fast();
  options.read_timeout = milliseconds(100);
  const auto result = wait(options);
  ASSERT_TRUE(std::holds_alternative<ListenerError>(result));
  EXPECT_TRUE(std::get<ListenerError>(result).message.starts_with("Could not read the request: "))
      << std::get<ListenerError>(result).message;
  EXPECT_TRUE(std::get<ListenerError>(result).message.ends_with(")"));
  EXPECT_EQ(browser.get(), "");
}

TEST_F(CallbackListenerTest, NoRequestEndsTheWaitAtTheDeadline) {
  WaitOptions options = fast();
  options.deadline = milliseconds(50);
  const auto result = wait(options);
  ASSERT_TRUE(std::holds_alternative<ListenerError>(result));
  EXPECT_EQ(std::get<ListenerError>(result).message, "Sign-in timed out. Nothing was changed.");
}

TEST_F(CallbackListenerTest, ListenerIsClosedWhenTheWaitReturns) {
  auto browser = std::async(
      std::launch::async, [&] { return request(port_, "GET /callback?code=c HTTP/1.1\r\n\r\n"); });
  const auto result = wait();
  ASSERT_TRUE(std::holds_alternative<CallbackResult>(result));
  browser.get();
  EXPECT_FALSE(Client(port_).connected());
}

}  // namespace
}  // namespace morvane::signin
