/*
 * Tests the sign-in callback listener in three parts. parse_callback_line turns an HTTP request
 * line into code, state and error. result_response builds one of two complete HTTP answers.
 * wait_for_callback runs a real loopback listener. Client and Trickler play the browser or a stray
 * local program over real sockets, usually from a std::async thread while the test thread blocks
 * in wait(), and TypedPipe feeds a pipe as typed terminal input. Each wait consumes its listener,
 * so tests that wait more than once open a fresh one per case.
 */
#include "morvane/callback_listener.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace morvane::signin {
namespace {

using std::chrono::milliseconds;

// --- The request line -------------------------------------------------------

TEST(ParseCallbackLine, TakesCodeStateAndErrorFromTheQuery) {
  // A line and the CallbackResult it should yield. A {} field stands for a value not found, which
  // the empty code row shows is distinct from an empty string.
  struct Case {
    const char* name;
    std::string line;
    CallbackResult expected;
  };
  // The line is split on runs of blanks and tabs and needs a method before the target, though
  // neither method nor path is checked. Only code, state and error are read, with keys matched
  // case-sensitively before decoding and the last repeat winning. Values are percent-decoded with
  // + as a blank and malformed escapes kept as written, and a decoded byte that is not valid UTF-8
  // is replaced. Pieces without = are skipped.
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
  // 451 and 434 are the byte lengths of the two pages. The test checks that Content-Length states
  // exactly the size of the body that follows.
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
    // Compared as a prefix so the body can be split off at head.size() and measured on its own.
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
  // Connects at construction to the IPv4 loopback on port. A failed connect is only recorded in
  // connected_, which ListenerIsClosed uses to see that the listener is gone.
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
  ~Client() {
    if (fd_ >= 0) ::close(fd_);
  }

  bool connected() const { return connected_; }
  void send(std::string_view bytes) {
    // MSG_NOSIGNAL makes a send to a peer that has gone return an error instead of raising
    // SIGPIPE, which would end the whole test process. The result is dropped since stray clients
    // expect to be cut off.
    static_cast<void>(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL));
  }
  // Half-closes, so the listener sees the end of the stream while this side can still read the
  // answer.
  void finish_sending() { ::shutdown(fd_, SHUT_WR); }
  // Closes with a reset instead of an orderly end.
  void reset() {
    // Linger on with a zero time makes close send a reset. Setting fd_ to -1 keeps the destructor
    // from closing it again.
    linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    ::close(fd_);
    fd_ = -1;
  }
  // Everything until the listener closes the connection.
  std::string read_to_end() {
    std::string all;
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      // 0 is the listener's orderly close and -1 is an error or the five-second receive limit.
      // Either way the bytes gathered so far are returned.
      if (got <= 0) return all;
      all.append(buffer, static_cast<std::size_t>(got));
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

// One connection, one send, and the whole answer. The socket closes when client leaves scope.
std::string request(std::uint16_t port, std::string_view bytes) {
  Client client(port);
  client.send(bytes);
  return client.read_to_end();
}

// SetUp opens a listener for tests that wait once. listener_ is optional so open_listener can
// replace it for later waits.
class CallbackListenerTest : public ::testing::Test {
 protected:
  void SetUp() override { open_listener(); }

  // A fresh listener, for a test that waits more than once.
  void open_listener() {
    auto opened = open_callback_listener();
    ASSERT_TRUE(std::holds_alternative<CallbackListener>(opened))
        << std::get<ListenerError>(opened).message;
    listener_.emplace(std::get<CallbackListener>(std::move(opened)));
    // Client threads read port_, so it is set before any of them start.
    port_ = listener_->port();
  }

  ListenerResult<CallbackResult> wait(const WaitOptions& options = fast()) {
    // wait_for_callback takes the listener by value, so it is moved out here and a second wait
    // needs open_listener first.
    return wait_for_callback(std::move(*listener_), options);
  }

  static WaitOptions fast() {
    WaitOptions options;
    // Ten seconds bounds every wait, so a listener that never answers fails the test instead of
    // hanging it.
    options.deadline = std::chrono::seconds(10);
    return options;
  }

  std::optional<CallbackListener> listener_;
  std::uint16_t port_ = 0;
};

TEST_F(CallbackListenerTest, CodeEndsTheWaitWithTheSignedInPage) {
  // The browser runs on its own thread because wait() blocks this one until a callback arrives or
  // the deadline passes.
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
  // Sent in order from one thread: an icon request, a connection closed without a byte, and a
  // state-only callback. None of these ends the wait. Only the fourth connection, which carries a
  // code, does.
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
  // Three responses, since the connection that closed at once read nothing.
  EXPECT_EQ(responses[0], result_response(false));
  EXPECT_EQ(responses[1], result_response(false));
  EXPECT_EQ(responses[2], result_response(true));
}

TEST_F(CallbackListenerTest, LineEndingAtTheEndOfTheStreamIsRead) {
  auto browser = std::async(std::launch::async, [&] {
    Client client(port_);
    // No line ending is sent. finish_sending ends the stream, so the listener must treat end of
    // stream as the end of the line.
    client.send("GET /callback?code=abc&state=s");
    client.finish_sending();
    return client.read_to_end();
  });
  const auto result = wait();
  ASSERT_TRUE(std::holds_alternative<CallbackResult>(result));
  EXPECT_EQ(std::get<CallbackResult>(result), (CallbackResult{"abc", "s", {}}));
  EXPECT_EQ(browser.get(), result_response(true));
}

// Sends one byte after another, slowly and without end, until stopped.
class Trickler {
 public:
  // client_ is declared before stop_ and thread_, so the socket is connected and the flag is false
  // before the thread starts sending.
  explicit Trickler(std::uint16_t port)
      : client_(port), thread_([this] {
          while (!stop_.load()) {
            client_.send("G");
            // One byte every 20 ms keeps the connection busy without ever finishing a line.
            std::this_thread::sleep_for(milliseconds(20));
          }
        }) {}
  // Stopping and joining here, before members are destroyed, keeps the thread off a closed socket.
  // client_ is destroyed last and closes the connection.
  ~Trickler() {
    stop_.store(true);
    thread_.join();
  }
  Client& client() { return client_; }

 private:
  Client client_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// A local connection that cannot be read must not end the sign-in: it is
// answered where possible and dropped, and the real callback still comes through.
TEST_F(CallbackListenerTest, ConnectionThatCannotBeReadDoesNotStopTheRealCallback) {
  struct Case {
    const char* name;
    // Opens the stray connection, and returns what it was answered ("-" when
    // the answer is not looked at), after the real callback was sent.
    std::function<std::string(std::uint16_t port, const std::function<void()>& real_callback)>
        stray;
    std::string answer;
  };
  const std::string stopped = result_response(false);
  // idle stays open and silent. reset sends half a line and then resets. not utf-8 sends a code
  // byte that does not decode. line too long sends 10000 bytes of code. trickler never finishes a
  // line. Only the two rows with a complete line expect the stopped page.
  const Case cases[] = {
      {"idle",
       [](std::uint16_t port, const std::function<void()>& real_callback) {
         Client idle(port);
         // Called while idle is still open, so the listener must serve the real callback alongside
         // a connection that never sends.
         real_callback();
         return std::string("-");
       },
       "-"},
      {"reset",
       [](std::uint16_t port, const std::function<void()>& real_callback) {
         {
           Client reset(port);
           reset.send("GET /call");
           reset.reset();
         }
         real_callback();
         return std::string("-");
       },
       "-"},
      {"not utf-8",
       [](std::uint16_t port, const std::function<void()>& real_callback) {
         const std::string answer = request(port, "GET /callback?code=\xFF HTTP/1.1\r\n\r\n");
         real_callback();
         return answer;
       },
       stopped},
      {"line too long",
       [](std::uint16_t port, const std::function<void()>& real_callback) {
         const std::string answer =
             request(port, "GET /callback?code=" + std::string(10000, 'a') + " HTTP/1.1\r\n");
         real_callback();
         return answer;
       },
       stopped},
      {"trickler",
       [](std::uint16_t port, const std::function<void()>& real_callback) {
         Trickler trickler(port);
         // 100 ms lets several trickled bytes reach the listener before the real callback is sent.
         std::this_thread::sleep_for(milliseconds(100));
         real_callback();
         return std::string("-");
       },
       "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs its own listener because the previous row's wait consumed it.
    open_listener();
    std::string real_answer;
    // real_answer is written on the browser thread and read only after browser.get() has joined
    // it.
    auto browser = std::async(std::launch::async, [&] {
      return c.stray(port_, [&] {
        real_answer = request(port_, "GET /callback?code=real&state=s HTTP/1.1\r\n\r\n");
      });
    });
    WaitOptions options = fast();
    // Longer than the wait: the stray connection is still open when the callback comes.
    options.connection_time_limit = std::chrono::seconds(60);
    const auto result = wait(options);
    ASSERT_TRUE(std::holds_alternative<CallbackResult>(result))
        << std::get<ListenerError>(result).message;
    EXPECT_EQ(std::get<CallbackResult>(result), (CallbackResult{"real", "s", {}}));
    const std::string stray_answer = browser.get();
    EXPECT_EQ(real_answer, result_response(true));
    // "-" marks rows whose stray answer is not compared.
    if (c.answer != "-") {
      EXPECT_EQ(stray_answer, c.answer);
    }
  }
}

TEST_F(CallbackListenerTest, ConnectionIsDroppedWhenItsTimeIsUpEvenWhileItSends) {
  struct Case {
    const char* name;
    bool trickles;
  };
  const Case cases[] = {{"silent", false}, {"trickling", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_listener();
    auto browser = std::async(std::launch::async, [&] {
      std::string stray_answer;
      // The stray connection is read to its end first, so the real callback goes out only after
      // the listener dropped it at the 200 ms limit. Trickling must not renew that limit.
      if (c.trickles) {
        Trickler trickler(port_);
        stray_answer = trickler.client().read_to_end();
      } else {
        stray_answer = Client(port_).read_to_end();
      }
      request(port_, "GET /callback?code=real HTTP/1.1\r\n\r\n");
      return stray_answer;
    });
    WaitOptions options = fast();
    options.connection_time_limit = milliseconds(200);
    const auto result = wait(options);
    ASSERT_TRUE(std::holds_alternative<CallbackResult>(result))
        << std::get<ListenerError>(result).message;
    EXPECT_EQ(std::get<CallbackResult>(result).code, "real");
    // A connection cut off at its time limit is answered with the stopped page.
    EXPECT_EQ(browser.get(), result_response(false));
  }
}

TEST_F(CallbackListenerTest, DeadlineHoldsWhileAConnectionTrickles) {
  // With a 60 s per-connection limit only the 300 ms deadline can end this wait, so steady sending
  // must not extend the deadline.
  Trickler trickler(port_);
  WaitOptions options = fast();
  options.deadline = milliseconds(300);
  options.connection_time_limit = std::chrono::seconds(60);
  const auto result = wait(options);
  ASSERT_TRUE(std::holds_alternative<ListenerError>(result));
  EXPECT_EQ(std::get<ListenerError>(result).message, "Sign-in timed out. Nothing was changed.");
}

// A pipe standing in for the terminal the user types on.
class TypedPipe {
 public:
  TypedPipe() { EXPECT_EQ(::pipe(fds_), 0); }
  ~TypedPipe() {
    close_writer();
    ::close(fds_[0]);
  }
  std::intptr_t reader() const { return fds_[0]; }
  void type(std::string_view text) {
    EXPECT_EQ(::write(fds_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // Closing the write end lets reads on the reader see end of input. The -1 keeps the destructor
  // from closing it twice.
  void close_writer() {
    if (fds_[1] >= 0) ::close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST_F(CallbackListenerTest, TypedAddressIsJudgedLikeTheBrowsersCallback) {
  struct Case {
    const char* name;
    std::string typed;
    bool ends_input;         // the input ends after the typed text
    bool browser_comes_too;  // the listener's callback follows the refusals
    CallbackResult expected;
    std::vector<std::string> refused;
  };
  // Typed input is taken a line at a time, with surrounding blanks ignored and escapes decoded,
  // and judged by its query alone. The typed host and port need not match the listener. A line
  // without code or error goes to the refusal callback with its newline and the wait goes on.
  // After input ends, the browser can still end the wait.
  const Case cases[] = {
      {"address",
       "  http://127.0.0.1:5000/callback?code=c%2B1&state=s \n",
       false,
       false,
       {"c+1", "s", {}},
       {}},
      {"error",
       "http://127.0.0.1:5000/callback?error=access_denied&state=s\n",
       false,
       false,
       {{}, "s", "access_denied"},
       {}},
      {"text without a code, then an address",
       "hello\nhttp://127.0.0.1:5000/callback?state=s\nhttp://x/callback?code=c\n",
       false,
       false,
       {"c", {}, {}},
       {"hello\n", "http://127.0.0.1:5000/callback?state=s\n"}},
      {"text without a code, then the browser",
       "hello\n",
       false,
       true,
       {"real", "s", {}},
       {"hello\n"}},
      {"input ends, then the browser", "", true, true, {"real", "s", {}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open_listener();
    TypedPipe pipe;
    pipe.type(c.typed);
    if (c.ends_input) pipe.close_writer();
    std::vector<std::string> refused;
    std::promise<void> all_refused;
    WaitOptions options = fast();
    // Each refused line is recorded. Reaching the expected count sets the promise, so the browser
    // thread sends only after every refusal.
    options.typed_input = TypedInput{pipe.reader(), [&](std::string_view line) {
                                       refused.emplace_back(line);
                                       if (refused.size() == c.refused.size()) {
                                         all_refused.set_value();
                                       }
                                     }};
    // With no refusals expected, the callback can never match a count of zero, so the promise is
    // set here. set_value may run only once.
    if (c.refused.empty()) all_refused.set_value();
    auto browser = std::async(std::launch::async, [&, ready = all_refused.get_future()] {
      if (!c.browser_comes_too) return std::string();
      // Waits at most five seconds, so a missed refusal delays the request rather than blocking
      // it.
      ready.wait_for(std::chrono::seconds(5));
      return request(port_, "GET /callback?code=real&state=s HTTP/1.1\r\n\r\n");
    });
    const auto result = wait(options);
    ASSERT_TRUE(std::holds_alternative<CallbackResult>(result))
        << std::get<ListenerError>(result).message;
    EXPECT_EQ(std::get<CallbackResult>(result), c.expected);
    EXPECT_EQ(refused, c.refused);
    // Joined inside the row so the references the browser lambda captured stay valid.
    browser.get();
  }
}

TEST_F(CallbackListenerTest, NoRequestEndsTheWaitAtTheDeadline) {
  WaitOptions options = fast();
  // 50 ms with no connection at all ends in the timed-out error.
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
  // Once wait returns, the port takes no connection, so connect fails.
  EXPECT_FALSE(Client(port_).connected());
}

}  // namespace
}  // namespace morvane::signin
