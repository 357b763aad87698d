/*
 * Exercises the HTTP client against servers on 127.0.0.1. LoopbackServer runs a cpp-httplib server
 * on its own thread, records every request under a lock and answers by path; RawServer serves
 * fixed reply text that a normal server would not send. The fixture clears the proxy variables
 * before each test and restores them after it. Tests reach the client through ApiClient, which
 * prefixes the server address and turns replies into values or messages, or through
 * HttpClient::send directly.
 */
#include "service/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "json/json_writer.h"
#include "raw_server.h"
#include "service/api_client.h"
#include "service/http_client_for_tests.h"
#include "service/root_certificate_index.h"
#include "service/tls_roots.h"
#include "test_certificate.h"

namespace tavrin {
namespace {

using testing_support::RawServer;

// What the loopback server saw of one request.
struct Seen {
  std::string method;
  std::string path;
  std::string body;
  httplib::Headers headers;
  // The client's port for the connection; two requests with the same value came over one
  // connection, which the reuse tests compare.
  int remote_port = 0;

  // Returns a value stored under name, or nullopt when the request carried no such header, so a
  // test can tell a missing header from an empty one.
  std::optional<std::string> header(const std::string& name) const {
    const auto found = headers.find(name);
    if (found == headers.end()) return std::nullopt;
    return found->second;
  }
};

// An HTTP or HTTPS server on 127.0.0.1 that records every request.
class LoopbackServer {
 public:
  explicit LoopbackServer(std::unique_ptr<httplib::Server> server) : server_(std::move(server)) {
    const auto record = [this](const httplib::Request& request, httplib::Response& response) {
      {
        // The handler runs on the server's thread while tests read seen_ from theirs, so every
        // access goes through mutex_; routing happens after the lock is released.
        std::lock_guard lock(mutex_);
        seen_.push_back(
            {request.method, request.path, request.body, request.headers, request.remote_port});
      }
      route(request, response);
    };
    server_->Get(".*", record);
    server_->Post(".*", record);
    server_->Patch(".*", record);
    server_->Delete(".*", record);
    // Binding here, before the thread starts, lets port() answer as soon as the constructor
    // returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server whose loop is running.
    while (!server_->is_running()) std::this_thread::yield();
  }
  // Stops the listening loop before joining its thread; without stop() the join would wait for a
  // loop that never ends.
  ~LoopbackServer() {
    server_->stop();
    thread_.join();
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Returns a copy taken under the lock, so the caller can read it while further requests keep
  // arriving.
  std::vector<Seen> seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }
  // Needs at least one recorded request, since it takes the back of the copy.
  Seen last() { return seen().back(); }

  // Where "/elsewhere" redirects to.
  std::string elsewhere;

 private:
  void route(const httplib::Request& request, httplib::Response& response) {
    const std::string& path = request.path;
    const auto number_after = [&](const std::string& word) {
      return std::stoi(path.substr(path.find(word) + word.size()));
    };
    if (path.starts_with("/hops/")) {
      // "/hops/N" redirects N times before it answers.
      const int left = number_after("/hops/");
      // Worked count: "/hops/2" answers 302 to "/hops/1", that one to "/hops/0", which answers
      // with a body, so two redirects and three requests in all.
      if (left > 0) {
        response.status = 302;
        response.set_header("Location", "/hops/" + std::to_string(left - 1));
      } else {
        response.set_content("{\"done\":true}", "application/json");
      }
    } else if (path.starts_with("/moved/")) {
      // "/moved/{status}" sends the request on to "/echo".
      response.status = number_after("/moved/");
      // Any number may follow "/moved/", so one route serves the 301, 302, 303, 307 and 308 cases;
      // the relative Location keeps the next request on this server.
      response.set_header("Location", "/echo");
    } else if (path == "/elsewhere") {
      // A 307 to whatever the test stored in elsewhere: another server, a malformed address or
      // another scheme.
      response.status = 307;
      response.set_header("Location", elsewhere);
    } else if (path == "/slow") {
      // Three pieces of 1000 bytes, a pause before each.
      response.set_chunked_content_provider(
          "text/plain", [](std::size_t offset, httplib::DataSink& sink) {
            // Called once per piece: at offsets 0, 1000 and 2000 it writes 1000 bytes, and at 3000
            // it ends the body, so 3000 bytes arrive in three spaced pieces.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            if (offset >= 3000) {
              sink.done();
            } else {
              sink.write(std::string(1000, 'x').data(), 1000);
            }
            return true;
          });
    } else if (path == "/to-ftp") {
      response.status = 302;
      response.set_header("Location", "ftp://127.0.0.1/file");
    } else if (path.find("/status/") != std::string::npos) {
      // ".../status/{status}/?body=..." answers with that status and body.
      response.status = number_after("/status/");
      const std::string body = request.get_param_value("body");
      if (!body.empty()) response.set_content(body, "text/plain");
    } else {
      // Every other path answers 200 with {"ok":1}, the value the ApiClient tests expect.
      response.set_content("{\"ok\":1}", "application/json");
    }
  }

  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<Seen> seen_;
};

// Requests here go straight to the loopback servers, whatever the machine's proxies.
class HttpClientTest : public testing::Test {
 protected:
  // Both spellings of each name are cleared, since a client may read either.
  static constexpr const char* kProxyVariables[] = {"HTTP_PROXY",  "http_proxy", "HTTPS_PROXY",
                                                    "https_proxy", "ALL_PROXY",  "all_proxy",
                                                    "NO_PROXY",    "no_proxy"};
  // saved_ gets one entry per name, in the order of kProxyVariables, holding nullopt for a name
  // that was unset; TearDown relies on that order.
  void SetUp() override {
    for (const char* name : kProxyVariables) {
      const char* value = ::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    // Entry i restores name i; names that were unset are unset again, which also removes any proxy
    // a test set with setenv.
    for (std::size_t i = 0; i < std::size(kProxyVariables); ++i) {
      if (saved_[i]) {
        ::setenv(kProxyVariables[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kProxyVariables[i]);
      }
    }
  }

  // Builds a new client on every call, so connections and listeners never carry over from one call
  // to the next; a failed build is reported through EXPECT_TRUE.
  std::unique_ptr<HttpClient> client() {
    auto built = build_http_client(30);
    EXPECT_TRUE(built.ok());
    return std::move(*built);
  }

  // By default the token abc goes out as "Bearer abc", the value most tests look for.
  ApiClient api(const std::string& server, AuthScheme scheme = AuthScheme::kBearer,
                const std::string& token = "abc") {
    return ApiClient(server, token, client(), scheme);
  }

  // A fresh server per test, built with the fixture before SetUp runs and stopped when the fixture
  // is destroyed.
  LoopbackServer server_{std::make_unique<httplib::Server>()};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(HttpClientTest, SendsAcceptAndAuthorizationButNoAgentTypeOrCompression) {
  struct Case {
    const char* name;
    AuthScheme scheme;
    std::string authorization;
  } cases[] = {
      {"sign-in token", AuthScheme::kBearer, "Bearer abc"},
      {"personal access token", AuthScheme::kToken, "Token abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = api(server_.url("/api"), c.scheme);
    const auto value = client.request(HttpMethod::kGet, "todos/?category=12");
    ASSERT_TRUE(value.ok()) << value.error().message;
    const Seen seen = server_.last();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, "/api/todos/");
    EXPECT_EQ(seen.header("Authorization"), c.authorization);
    // Besides Authorization only Accept must be present; agent, content type and compression
    // headers must all be absent on a GET without body.
    EXPECT_EQ(seen.header("Accept"), "*/*");
    EXPECT_FALSE(seen.header("User-Agent"));
    EXPECT_FALSE(seen.header("Content-Type"));
    EXPECT_FALSE(seen.header("Accept-Encoding"));
  }
}

TEST_F(HttpClientTest, SendsTheBodyAsCompactJsonWithItsContentType) {
  struct Case {
    const char* name;
    HttpMethod method;
    const char* method_name;
  } cases[] = {{"create", HttpMethod::kPost, "POST"}, {"change", HttpMethod::kPatch, "PATCH"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JsonValue body = JsonValue::object();
    body.set("title", "Milk");
    body.set("category", 12);
    auto client = api(server_.url("/api"));
    ASSERT_TRUE(client.request(c.method, "todos/5/", std::move(body)).ok());
    const Seen seen = server_.last();
    EXPECT_EQ(seen.method, c.method_name);
    // Title was set first yet category prints first, so the object is written in key order, with
    // no blanks.
    EXPECT_EQ(seen.body, "{\"category\":12,\"title\":\"Milk\"}");
    EXPECT_EQ(seen.header("Content-Type"), "application/json");
  }
}

TEST_F(HttpClientTest, TurnsRepliesIntoValuesOrMessages) {
  struct Case {
    const char* name;
    std::string path;
    std::string expected;  // the compact value, or the message
    bool ok;
  } cases[] = {
      {"json", "todos/", "{\"ok\":1}", true},
      {"no content", "todos/status/204/", "null", true},
      {"empty body", "todos/status/200/", "null", true},
      {"empty array", "todos/status/200/?body=%5B%5D", "[]", true},
      {"text", "todos/status/200/?body=OK", "\"OK\"", true},
      {"detail", "todos/status/404/?body=%7B%22detail%22%3A%22Not%20found.%22%7D",
       "Tavrin returned 404: Not found.", false},
      {"bad gateway text", "todos/status/502/?body=Bad%20Gateway",
       "Tavrin returned 502: \"Bad Gateway\"", false},
      {"bad gateway empty", "todos/status/502/", "Tavrin returned 502: null", false},
  };
  // One client serves all cases; the "status/N/" paths choose the reply, with its body
  // percent-encoded in the query, e.g. %5B%5D decodes to [].
  auto client = api(server_.url("/api"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto value = client.request(HttpMethod::kGet, c.path);
    ASSERT_EQ(value.ok(), c.ok);
    // One expected string holds either the compact value or the message, chosen by ok.
    EXPECT_EQ(value.ok() ? write_compact_json(*value) : value.error().message, c.expected);
  }
}

TEST_F(HttpClientTest, RefusesABadPathOrBadInputBeforeSendingAnything) {
  struct Case {
    const char* name;
    std::string server;
    std::string token;
    std::string path;
    std::string message;
  } cases[] = {
      {"path outside", server_.url("/api"), "abc", "todos/../x",
       "refused an API path outside Tavrin"},
      {"token with a line break", server_.url("/api"), "a\nb", "todos/", "builder error"},
      {"token with a control character", server_.url("/api"),
       "a\x01"
       "b",
       "todos/", "builder error"},
      {"port above range", "http://localhost:99999", "abc", "todos/", "builder error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto client = api(c.server, AuthScheme::kBearer, c.token);
    JsonValue body = JsonValue::object();
    const auto value = client.request(HttpMethod::kPost, c.path, std::move(body));
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.error().message, c.message);
  }
  // Checked after all cases: a path leaving the API, a control character in the token and a port
  // above 65535 are each refused before any request goes out.
  EXPECT_TRUE(server_.seen().empty());
}

TEST_F(HttpClientTest, ATabInTheTokenIsAllowed) {
  auto client = api(server_.url("/api"), AuthScheme::kBearer, "a\tb");
  ASSERT_TRUE(client.request(HttpMethod::kGet, "todos/").ok());
  // A tab, unlike a line break or another control character, passes into the header unchanged.
  EXPECT_EQ(server_.last().header("Authorization"), "Bearer a\tb");
}

TEST_F(HttpClientTest, FollowsTenRedirectsButNotEleven) {
  auto http = client();
  // /hops/10 reaches /hops/0 after ten redirects, and the token survives them because each stays
  // on the same origin.
  const auto ten = http->send({HttpMethod::kGet, server_.url("/hops/10"), "Bearer abc", {}});
  ASSERT_TRUE(ten.ok()) << ten.error().message;
  EXPECT_EQ(ten->status, 200);
  EXPECT_EQ(ten->body, "{\"done\":true}");
  EXPECT_EQ(server_.last().header("Authorization"), "Bearer abc");

  // /hops/11 needs an eleventh: the hop from /hops/1 to /hops/0 is the one refused, so the message
  // names /hops/0 rather than the address first asked for.
  const auto eleven = http->send({HttpMethod::kGet, server_.url("/hops/11"), std::nullopt, {}});
  ASSERT_FALSE(eleven.ok());
  EXPECT_EQ(eleven.error().message,
            "error following redirect for url (" + server_.url("/hops/0") + ")");
}

TEST_F(HttpClientTest, RedirectsChangeTheMethodAsStandardClientsDo) {
  struct Case {
    const char* name;
    HttpMethod method;
    int status;
    const char* then_method;
    bool body_kept;
  } cases[] = {
      {"see other after post", HttpMethod::kPost, 303, "GET", false},
      {"see other after patch", HttpMethod::kPatch, 303, "GET", false},
      {"moved after post", HttpMethod::kPost, 301, "GET", false},
      {"found after post", HttpMethod::kPost, 302, "GET", false},
      {"found after patch", HttpMethod::kPatch, 302, "PATCH", true},
      {"found after delete", HttpMethod::kDelete, 302, "DELETE", false},
      {"temporary after post", HttpMethod::kPost, 307, "POST", true},
      {"permanent after patch", HttpMethod::kPatch, 308, "PATCH", true},
  };
  // Taken together: 303 turns any method into GET, 301 and 302 turn only POST into GET, and 307
  // and 308 keep method and body. A dropped body takes its Content-Type with it, and the token
  // stays because /echo is on the same origin.
  auto http = client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // DELETE goes without a body, so its 302 case expects none on the second request either.
    const bool with_body = c.method != HttpMethod::kDelete;
    HttpRequest request{c.method, server_.url("/moved/" + std::to_string(c.status)), "Bearer t",
                        with_body ? std::optional<std::string>("{\"a\":1}") : std::nullopt};
    const auto response = http->send(request);
    ASSERT_TRUE(response.ok()) << response.error().message;
    const Seen seen = server_.last();
    EXPECT_EQ(seen.path, "/echo");
    EXPECT_EQ(seen.method, c.then_method);
    EXPECT_EQ(seen.body, c.body_kept ? "{\"a\":1}" : "");
    EXPECT_EQ(seen.header("Content-Type").has_value(), c.body_kept);
    EXPECT_EQ(seen.header("Authorization"), "Bearer t");
  }
}

TEST_F(HttpClientTest, DropsAuthorizationWhenARedirectLeavesTheOrigin) {
  LoopbackServer other(std::make_unique<httplib::Server>());
  server_.elsewhere = other.url("/landed");
  auto http = client();
  const auto response = http->send({HttpMethod::kGet, server_.url("/elsewhere"), "Bearer abc", {}});
  ASSERT_TRUE(response.ok()) << response.error().message;
  // The first server still got the token; only the request that crossed to the other port loses
  // it.
  EXPECT_EQ(server_.last().header("Authorization"), "Bearer abc");
  const Seen landed = other.last();
  EXPECT_EQ(landed.path, "/landed");
  EXPECT_FALSE(landed.header("Authorization"));
}

TEST_F(HttpClientTest, RefusesARedirectToAnotherScheme) {
  const auto response = client()->send({HttpMethod::kGet, server_.url("/to-ftp"), {}, {}});
  ASSERT_FALSE(response.ok());
  // The message names where the redirect pointed, not the address that was asked for.
  EXPECT_EQ(response.error().message, "error following redirect for url (ftp://127.0.0.1/file)");
}

TEST_F(HttpClientTest, ReusesOneConnectionForTheRequestsOfOneClient) {
  auto client = api(server_.url("/api"));
  ASSERT_TRUE(client.request(HttpMethod::kGet, "categories/").ok());
  ASSERT_TRUE(client.request(HttpMethod::kGet, "todos/").ok());
  const auto seen = server_.seen();
  ASSERT_EQ(seen.size(), 2u);
  // Equal client ports on both requests mean the second reused the first one's connection instead
  // of opening a new one.
  EXPECT_EQ(seen[0].remote_port, seen[1].remote_port);
}

TEST_F(HttpClientTest, NamesTheNormalisedAddressWhenNothingAnswers) {
  int closed_port = 0;
  {
    LoopbackServer gone(std::make_unique<httplib::Server>());
    // The server is destroyed when the block ends, so its port no longer has this test's listener
    // when the request is sent.
    closed_port = gone.port();
  }
  const std::string port = std::to_string(closed_port);
  const auto response =
      client()->send({HttpMethod::kGet, "HTTP://127.0.0.1:" + port + "/api/todos/?q=a b", {}, {}});
  ASSERT_FALSE(response.ok());
  // The message shows the address as normalised: the scheme in lower case and the blank in the
  // query escaped as %20.
  EXPECT_EQ(response.error().message,
            "error sending request for url (http://127.0.0.1:" + port + "/api/todos/?q=a%20b)");
}

TEST_F(HttpClientTest, ABodyCutShortIsReadAsEmptyWithItsStatusKept) {
  RawServer raw("HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\n{\"detail\":");
  const auto response = client()->send(
      {HttpMethod::kGet, "http://127.0.0.1:" + std::to_string(raw.port()) + "/", {}, {}});
  ASSERT_TRUE(response.ok()) << response.error().message;
  EXPECT_EQ(response->status, 404);
  // send itself succeeds with the status kept. body_read_ok false and an empty body tell the
  // caller the rest never came, which ApiClient turns into a failure in the cut-off test below.
  EXPECT_FALSE(response->body_read_ok);
  EXPECT_EQ(response->body, "");
}

TEST_F(HttpClientTest, PostWithoutABodySendsAnEmptyOneWithoutContentType) {
  RawServer raw("HTTP/1.1 204 No Content\r\n\r\n");
  const auto response =
      client()->send({HttpMethod::kPost,
                      "http://127.0.0.1:" + std::to_string(raw.port()) + "/api/sign-out/",
                      "Bearer abc",
                      {}});
  ASSERT_TRUE(response.ok()) << response.error().message;
  EXPECT_EQ(response->status, 204);
  const std::string head = raw.request_head();
  EXPECT_TRUE(head.starts_with("POST /api/sign-out/ HTTP/1.1\r\n")) << head;
  // A POST without body still states Content-Length: 0, so the server need not wait for a body,
  // yet it names no content type.
  EXPECT_NE(head.find("\r\nContent-Length: 0\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("Content-Type"), std::string::npos) << head;
  EXPECT_EQ(head.find("User-Agent"), std::string::npos) << head;
}

TEST_F(HttpClientTest, GoesThroughTheProxyNamedInTheEnvironment) {
  RawServer proxy("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
  ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
  const auto response = client()->send({HttpMethod::kGet, server_.url("/api/todos/"), {}, {}});
  ASSERT_TRUE(response.ok()) << response.error().message;
  // A request sent through a proxy carries the whole address in its request line, and the proxy,
  // not the loopback server, receives and answers it.
  EXPECT_TRUE(proxy.request_head().starts_with("GET " + server_.url("/api/todos/") + " HTTP/1.1"));
  EXPECT_TRUE(server_.seen().empty());
}

TEST_F(HttpClientTest, NoProxyLetsTheRequestGoStraightToTheServer) {
  RawServer proxy("HTTP/1.1 500 Wrong Way\r\nContent-Length: 0\r\n\r\n");
  ::setenv("HTTP_PROXY", ("http://127.0.0.1:" + std::to_string(proxy.port())).c_str(), 1);
  ::setenv("NO_PROXY", "127.0.0.1", 1);
  const auto response = client()->send({HttpMethod::kGet, server_.url("/api/todos/"), {}, {}});
  ASSERT_TRUE(response.ok()) << response.error().message;
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(server_.seen().size(), 1u);
}

// A reply whose body does not arrive in full is no answer, whatever its
// status: its status alone would pass a lost reply for a success.
TEST_F(HttpClientTest, AReplyCutOffIsAFailureOfTheRequest) {
  using Ending = RawServer::Ending;
  struct Case {
    const char* name;
    std::string reply;
    Ending ending;
  } cases[] = {
      {"length larger than what arrives",
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"id\":", Ending::kClose},
      {"error status cut off",
       "HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\n{\"detail\":", Ending::kClose},
      {"reset in the middle",
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"id\":", Ending::kReset},
      {"chunked without its last chunk",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n{\"id\":\r\n", Ending::kClose},
      {"body never finishes",
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"id\":", Ending::kHold},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawServer raw(c.reply, c.ending);
    // Each case gets its own raw server and client, so no connection from one case is reused in
    // the next.
    auto http = make_http_client(1, "");
    ASSERT_TRUE(http.ok());
    ApiClient client(raw.url("/api"), "abc", std::move(*http), AuthScheme::kBearer);
    const auto value = client.request(HttpMethod::kGet, "todos/5/");
    // An unexpected success prints the value that was read, to show what a cut reply passed off as
    // an answer.
    ASSERT_FALSE(value.ok()) << write_compact_json(*value);
    // Every way of losing the body gives the same decoding error naming the full address: a close,
    // a reset, a missing last chunk or a sender that stops.
    EXPECT_EQ(value.error().message,
              "error decoding response body for url (" + raw.url("/api/todos/5/") + ")");
  }
}

TEST_F(HttpClientTest, AReplyLargerThanTheCapIsStoppedAndRefused) {
  struct Case {
    const char* name;
    std::string reply;
    std::size_t cap;
  } cases[] = {
      {"announced length above the built-in cap",
       "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kMaxReplyBytes + 1) + "\r\n\r\n[]",
       kMaxReplyBytes},
      {"announced length above the cap",
       "HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + std::string(2000, ' '), 1000},
      {"chunks beyond the cap",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e8\r\n" + std::string(1000, ' ') +
           "\r\n3e8\r\n" + std::string(1000, ' ') + "\r\n0\r\n\r\n",
       1500},
      {"no length, read to the close", "HTTP/1.1 200 OK\r\n\r\n" + std::string(2000, ' '), 1000},
  };
  // Chunk sizes are hexadecimal: 3e8 is 1000, so two chunks give 2000 bytes against a cap of 1500.
  // The last case has no length and exceeds the cap while reading to the close.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawServer raw(c.reply);
    // The third argument sets the cap. In the first case the reply sends only two body bytes, so
    // the announced length alone must cause the refusal.
    auto http = make_http_client(30, "", c.cap);
    ASSERT_TRUE(http.ok());
    ApiClient client(raw.url("/api"), "abc", std::move(*http), AuthScheme::kBearer);
    const auto value = client.request(HttpMethod::kGet, "todos/");
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.error().message,
              "error decoding response body for url (" + raw.url("/api/todos/") + ")");
  }
}

TEST_F(HttpClientTest, AReplyUpToTheCapIsRead) {
  // A body of exactly the cap: 998 letters inside two quotes make 1000 bytes, and it is read in
  // full, so the cap itself is still allowed.
  RawServer raw("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n\"" + std::string(998, 'a') + "\"");
  auto http = make_http_client(30, "", 1000);
  ASSERT_TRUE(http.ok());
  const auto response = (*http)->send({HttpMethod::kGet, raw.url("/"), {}, {}});
  ASSERT_TRUE(response.ok()) << response.error().message;
  EXPECT_TRUE(response->body_read_ok);
  EXPECT_EQ(response->body.size(), 1000u);
}

// Plain http carries the token in clear text: no redirect may take it off the
// machine. The same rule as for --server decides, on the address the request
// would really be sent to: the Location is resolved once, by the transfer
// library's URL parser, and that reading is both checked and connected to, so
// that addresses which parsers read in different ways cannot slip through.
TEST_F(HttpClientTest, ARedirectGoesOnlyWhereTheServerAddressRuleAllows) {
  const std::string port = std::to_string(server_.port());
  // kNotAnAddress means the client does not read the Location as an address and hands back the
  // redirect reply unchanged.
  enum class Outcome { kRefused, kFollowed, kNotAnAddress };
  struct Case {
    const char* name;
    std::string location;
    Outcome outcome;
    std::string detail;  // the refused address, or the path that arrived
  } cases[] = {
      {"plain http to the any address", "http://0.0.0.0:" + port + "/echo", Outcome::kRefused,
       "http://0.0.0.0:" + port + "/echo"},
      {"plain http to a private address", "http://10.0.0.5:" + port + "/echo", Outcome::kRefused,
       "http://10.0.0.5:" + port + "/echo"},
      {"plain http to a name", "http://tavrin.example:" + port + "/echo", Outcome::kRefused,
       "http://tavrin.example:" + port + "/echo"},
      {"plain http with a user name", "http://me@127.0.0.1:" + port + "/echo", Outcome::kRefused,
       "http://me@127.0.0.1:" + port + "/echo"},
      {"user name hiding the host", "http://127.0.0.1:" + port + "@0.0.0.0:" + port + "/echo",
       Outcome::kRefused, "http://127.0.0.1:" + port + "@0.0.0.0:" + port + "/echo"},
      {"address with one slash", "http:/0.0.0.0:" + port + "/echo", Outcome::kRefused,
       "http://0.0.0.0:" + port + "/echo"},
      {"scheme-relative", "//0.0.0.0:" + port + "/echo", Outcome::kRefused,
       "http://0.0.0.0:" + port + "/echo"},
      {"scheme in capitals", "HTTP://0.0.0.0:" + port + "/echo", Outcome::kRefused,
       "http://0.0.0.0:" + port + "/echo"},
      {"another scheme", "ftp://127.0.0.1/file", Outcome::kRefused, "ftp://127.0.0.1/file"},
      {"address without its slashes", "http:0.0.0.0:" + port + "/echo", Outcome::kNotAnAddress, ""},
      {"backslashes", "http:\\\\0.0.0.0:" + port + "\\echo", Outcome::kNotAnAddress, ""},
      {"escaped control character as the host", "http:/%7Fm/", Outcome::kRefused, "http://\x7Fm/"},
      {"encoded at sign in the host", "http://127.0.0.1%40x:" + port + "/echo",
       Outcome::kNotAnAddress, ""},
      {"loopback by name", "http://localhost:" + port + "/echo", Outcome::kFollowed, "/echo"},
      {"loopback in capitals", "http://LOCALHOST:" + port + "/echo", Outcome::kFollowed, "/echo"},
      {"loopback as one number", "http://2130706433:" + port + "/echo", Outcome::kFollowed,
       "/echo"},
      {"loopback in hexadecimal", "http://0x7f.0.0.1:" + port + "/echo", Outcome::kFollowed,
       "/echo"},
      {"raw backticks in the path", "/echo/a`b`", Outcome::kFollowed, "/echo/a`b`"},
      {"blank in the path", "/echo/a b", Outcome::kFollowed, "/echo/a b"},
  };
  // One client for all cases, so each refusal must leave it able to send the next request.
  auto http = client();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.elsewhere = c.location;
    // server_ is shared by all cases, so counts are taken relative to what earlier cases left.
    const std::size_t before = server_.seen().size();
    const auto response = http->send({HttpMethod::kGet, server_.url("/elsewhere"), "Bearer t", {}});
    const auto seen = server_.seen();
    switch (c.outcome) {
      case Outcome::kRefused:
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(response.error().message, "error following redirect for url (" + c.detail + ")");
        EXPECT_EQ(seen.size(), before + 1);
        break;
      case Outcome::kNotAnAddress:
        // The redirect itself is the answer; nothing more is sent.
        ASSERT_TRUE(response.ok()) << response.error().message;
        EXPECT_EQ(response->status, 307);
        EXPECT_EQ(seen.size(), before + 1);
        break;
      case Outcome::kFollowed:
        ASSERT_TRUE(response.ok()) << response.error().message;
        ASSERT_EQ(seen.size(), before + 2);
        EXPECT_EQ(seen.back().path, c.detail);
        break;
    }
  }
}

// A plain-http request would show its token to the proxy: only a proxy on
// this machine may carry it. Elsewhere the request goes straight to its
// loopback server.
TEST_F(HttpClientTest, PlainHttpPassesByAProxyOffTheMachine) {
  struct Case {
    const char* name;
    std::string proxy_host;  // the proxy listens on 127.0.0.1 whatever the name
    bool through_proxy;
  } cases[] = {
      {"proxy named by the any address", "0.0.0.0", false},
      {"proxy with a name", "proxy.example", false},
      {"proxy on the loopback address", "127.0.0.1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawServer proxy("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}");
    ::setenv("HTTP_PROXY", ("http://" + c.proxy_host + ":" + std::to_string(proxy.port())).c_str(),
             1);
    const std::size_t before = server_.seen().size();
    const auto response =
        client()->send({HttpMethod::kGet, server_.url("/api/todos/"), "Bearer t", {}});
    ASSERT_TRUE(response.ok()) << response.error().message;
    EXPECT_EQ(proxy.was_reached(), c.through_proxy);
    EXPECT_EQ(server_.seen().size(), before + (c.through_proxy ? 0 : 1));
  }
}

TEST_F(HttpClientTest, TellsTheProgressListenerAGrowingCount) {
  auto http = client();
  std::vector<std::uint64_t> counts;
  // counts is read only after send returns.
  http->set_progress_listener([&](std::uint64_t bytes) { counts.push_back(bytes); });
  const auto response = http->send({HttpMethod::kGet, server_.url("/slow"), {}, {}});
  ASSERT_TRUE(response.ok()) << response.error().message;
  EXPECT_EQ(response->body.size(), 3000u);
  // At least two counts, each larger than the last: the 150 ms pauses in /slow make the body
  // arrive in pieces, and no count may exceed the 3000 bytes.
  ASSERT_GE(counts.size(), 2u);
  for (std::size_t i = 1; i < counts.size(); ++i) EXPECT_GT(counts[i], counts[i - 1]);
  EXPECT_LE(counts.back(), 3000u);
}

TEST_F(HttpClientTest, TracesEachExchangeWithoutTokenOrBody) {
  auto http = client();
  std::vector<std::string> lines;
  http->set_trace_sink([&](std::string_view line) { lines.emplace_back(line); });
  const auto response =
      http->send({HttpMethod::kPost, server_.url("/moved/307"), "Bearer secret-token",
                  std::string("{\"title\":\"hidden body\"}")});
  ASSERT_TRUE(response.ok()) << response.error().message;
  // One send redirected by a 307 gives two lines, one per exchange: /moved/307 answered 307, then
  // /echo answered 200, still as POST.
  ASSERT_EQ(lines.size(), 2u);
  // Each line names method, address, status, byte count and time, and must hold neither the token
  // nor any part of the body.
  const std::regex shape(
      R"(http: POST http://127\.0\.0\.1:\d+/(moved/307|echo) -> (307|200), \d+ bytes, \d+ ms)");
  for (const auto& line : lines) {
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("hidden"), std::string::npos) << line;
  }
  // A failed request still traces a line, with "failed (" where a status would stand.
  const auto failed = http->send({HttpMethod::kGet, "http://127.0.0.1:1/x", {}, {}});
  ASSERT_FALSE(failed.ok());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines.back().starts_with("http: GET http://127.0.0.1:1/x -> failed ("))
      << lines.back();
}

TEST(AddressForTrace, HidesWhatCouldCarryASecret) {
  struct Case {
    const char* name;
    std::string url;
    std::string shown;
  } cases[] = {
      {"plain", "https://h/api/todos/?category=12", "https://h/api/todos/?category=12"},
      {"sign-in code", "http://127.0.0.1:5/callback?code=abc&state=s",
       "http://127.0.0.1:5/callback?code=REDACTED&state=s"},
      {"verifier and token", "https://h/x?code_verifier=v&TOKEN=t&a=1",
       "https://h/x?code_verifier=REDACTED&TOKEN=REDACTED&a=1"},
      {"encoded name", "https://h/x?co%64e=abc", "https://h/x?co%64e=REDACTED"},
      {"user and password", "http://user:pw@127.0.0.1:3128/", "http://127.0.0.1:3128/"},
      {"proxy without scheme", "user:pw@proxy:3128", "proxy:3128"},
      {"fragment dropped", "https://h/x?a=1#code=abc", "https://h/x?a=1"},
  };
  // Query values named code, code_verifier or token, in any case and even with a percent-encoded
  // name, become REDACTED while the name is shown as given. User and password are removed, with or
  // without a scheme, and a fragment is dropped whole.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(address_for_trace(c.url), c.shown);
  }
}

// HTTPS on 127.0.0.1 with a certificate made for this run.
class TlsTest : public HttpClientTest {
 protected:
  // certificate_ must stay declared before tls_server_: members are built in declaration order,
  // and the server is built from this certificate and key.
  testing_support::TestCertificate certificate_ = testing_support::make_loopback_certificate();
  LoopbackServer tls_server_{
      std::make_unique<httplib::SSLServer>(certificate_.certificate.get(), certificate_.key.get())};
  std::string tls_url(const std::string& path) {
    return "https://127.0.0.1:" + std::to_string(tls_server_.port()) + path;
  }
};

TEST_F(TlsTest, RefusesACertificateOutsideTheBuiltInRoots) {
  // build_http_client's client trusts only the built-in roots, so the handshake fails and no HTTP
  // request reaches the server.
  const auto response = client()->send({HttpMethod::kGet, tls_url("/api/todos/"), "Bearer x", {}});
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().message,
            "error sending request for url (" + tls_url("/api/todos/") + ")");
  EXPECT_TRUE(tls_server_.seen().empty());
}

TEST_F(TlsTest, TalksToAServerWhoseRootItTrusts) {
  // The second argument is PEM text the client also trusts; given the test certificate, the same
  // server is accepted.
  auto built = make_http_client(30, certificate_.pem);
  ASSERT_TRUE(built.ok());
  ApiClient client(tls_url("/api"), "abc", std::move(*built), AuthScheme::kBearer);
  const auto value = client.request(HttpMethod::kGet, "todos/");
  ASSERT_TRUE(value.ok()) << value.error().message;
  EXPECT_EQ(write_compact_json(*value), "{\"ok\":1}");
  EXPECT_EQ(tls_server_.last().header("Authorization"), "Bearer abc");
}

TEST_F(TlsTest, ChecksTheHostNameAgainstTheCertificate) {
  // The certificate names 127.0.0.1, not localhost.
  auto built = make_http_client(30, certificate_.pem);
  ASSERT_TRUE(built.ok());
  const std::string url = "https://localhost:" + std::to_string(tls_server_.port()) + "/";
  // Same port and the same trusted certificate as the passing test, so only the host name in the
  // address differs.
  const auto response = (*built)->send({HttpMethod::kGet, url, {}, {}});
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().message, "error sending request for url (" + url + ")");
}

// A command with one request per id (check, uncheck, delete) makes one TLS
// connection, and so one handshake, for all of them.
TEST_F(TlsTest, SeveralRequestsShareOneTlsConnection) {
  auto built = make_http_client(30, certificate_.pem);
  ASSERT_TRUE(built.ok());
  ApiClient client(tls_url("/api"), "abc", std::move(*built), AuthScheme::kBearer);
  for (const char* path : {"todos/1/", "todos/2/", "todos/3/", "todos/4/"}) {
    JsonValue body = JsonValue::object();
    body.set("completed", true);
    const auto value = client.request(HttpMethod::kPatch, path, std::move(body));
    ASSERT_TRUE(value.ok()) << value.error().message;
  }
  // Distinct client ports among the four recorded requests: one port means one connection, and so
  // one handshake.
  std::set<int> connections;
  for (const auto& seen : tls_server_.seen()) connections.insert(seen.remote_port);
  EXPECT_EQ(tls_server_.seen().size(), 4u);
  EXPECT_EQ(connections.size(), 1u);
}

// PEM text of `count` built-in roots from `first` on.
std::string built_in_roots_as_pem(std::size_t first, std::size_t count) {
  // A memory BIO collects the PEM text; it and each X509 are freed by their unique_ptr deleters.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  // subspan needs first plus count within the index; the callers ask for entries 0 to 2 and 3 to
  // 5.
  for (const IndexedRootCertificate& root :
       built_in_root_certificate_index().subspan(first, count)) {
    // d2i_X509_AUX moves the pointer it is given past the bytes it read, so a copy is passed
    // rather than root.der itself.
    const unsigned char* der = root.der;
    std::unique_ptr<X509, decltype(&X509_free)> certificate(
        d2i_X509_AUX(nullptr, &der, static_cast<long>(root.size)), X509_free);
    PEM_write_bio_X509(bio.get(), certificate.get());
  }
  char* data = nullptr;
  // BIO_get_mem_data points into the BIO's own buffer, so the text is copied into the string
  // before the BIO is freed.
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

// Decoding the whole bundle of roots costs more than the rest of a small
// request: a run that never speaks TLS decodes none, and a TLS connection only
// the root its server's chain names.
TEST_F(TlsTest, DecodesOnlyTheRootsATlsHandshakeNeeds) {
  const int before = trusted_roots_decoded_count();
  auto plain = client();
  ASSERT_TRUE(plain->send({HttpMethod::kGet, server_.url("/api/todos/"), {}, {}}).ok());
  ASSERT_TRUE(plain->send({HttpMethod::kGet, server_.url("/api/categories/"), {}, {}}).ok());
  // Plain http decodes no root, however many requests are sent.
  EXPECT_EQ(trusted_roots_decoded_count(), before);
  // The built-in roots hold none for the test's certificate.
  ASSERT_FALSE(plain->send({HttpMethod::kGet, tls_url("/api/todos/"), {}, {}}).ok());
  // Even a TLS handshake that fails leaves the count unchanged.
  EXPECT_EQ(trusted_roots_decoded_count(), before);

  // The test's root among public ones, for a server whose certificate is its
  // own root and for one whose certificate the root signed.
  const testing_support::TestChain chain = testing_support::make_loopback_chain("test root");
  LoopbackServer chained_server(
      std::make_unique<httplib::SSLServer>(chain.server.certificate.get(), chain.server.key.get()));
  // root_pem is a reference; certificate_ and chain both outlive cases, so the references stay
  // valid through the loop.
  const struct Case {
    const char* name;
    const std::string& root_pem;
    int port;
  } cases[] = {
      {"self-signed", certificate_.pem, tls_server_.port()},
      {"signed by a root", chain.root.pem, chained_server.port()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int at_start = trusted_roots_decoded_count();
    auto built = make_http_client(
        30, built_in_roots_as_pem(0, 3) + c.root_pem + built_in_roots_as_pem(3, 3));
    ASSERT_TRUE(built.ok());
    // A bundle given as text is decoded when given.
    const int given = trusted_roots_decoded_count();
    // Seven: the three built-in roots before, the case's root and the three after; the decoding
    // done inside built_in_roots_as_pem does not count toward this total.
    EXPECT_EQ(given, at_start + 7);
    const std::string base = "https://127.0.0.1:" + std::to_string(c.port);
    ASSERT_TRUE((*built)->send({HttpMethod::kGet, base + "/api/todos/", {}, {}}).ok());
    ASSERT_TRUE((*built)->send({HttpMethod::kGet, base + "/api/categories/", {}, {}}).ok());
    // Two requests add exactly one decode after the bundle's seven, for a self-signed server and
    // for one whose certificate the root signed.
    EXPECT_EQ(trusted_roots_decoded_count(), given + 1);
  }
}

}  // namespace
}  // namespace tavrin
