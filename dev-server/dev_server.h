#pragma once

// tavrin-dev-server as a test fixture: the emulated Tavrin service in memory,
// served over plain HTTP on 127.0.0.1 from a thread of its own.
//
//   tavrin::dev::DevServer server;
//   ASSERT_TRUE(server.start());
//   server.add_token("dev-token");
//   const auto groceries = server.add_list({.name = "Groceries"});
//   server.add_task({.title = "Milk", .category = groceries});
//   ... run tavrin-cli with --server server.api_base() ...
//   EXPECT_EQ(server.requests().at(0).target, "/api/categories/");
//
// Every member may be called from any thread while the server runs.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json_value.h"
#include "todo_store.h"

namespace tavrin::dev {

// One request as the server received it.
struct RecordedRequest {
  std::string method;
  std::string target;  // path and query exactly as sent: "/api/todos/?completed=false"
  std::vector<std::pair<std::string, std::string>> headers;  // as sent, in name order
  std::string body;

  std::string path() const;   // the target up to "?"
  std::string query() const;  // the target after "?", or ""
  // The value of a header, by name in any case.
  std::optional<std::string> header(std::string_view name) const;
};

// An answer given in place of the emulated service's own.
struct ScriptedAnswer {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";  // empty: no Content-Type header
  std::vector<std::pair<std::string, std::string>> headers;
  std::chrono::milliseconds delay{0};  // waited before answering
  bool close_without_answer = false;   // the connection is dropped, nothing is sent
  // The body sent in ten pieces spread over this time, as a slow network brings it.
  std::chrono::milliseconds trickle{0};

  static ScriptedAnswer json(int status, std::string body);
  static ScriptedAnswer text(int status, std::string body);  // text/plain
  static ScriptedAnswer redirect(std::string location, int status = 302);
  static ScriptedAnswer no_answer();
};

class DevServer {
 public:
  DevServer();
  ~DevServer();  // stops the server
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Listens on 127.0.0.1 (never another address); port 0 picks a free one.
  // False when the port cannot be had.
  bool start(int port = 0);
  void stop();

  int port() const;
  std::string site_base() const;  // "http://127.0.0.1:{port}"
  std::string api_base() const;   // "http://127.0.0.1:{port}/api", what --server takes

  // --- The emulated service ---
  // Accepted tokens: development tokens, personal access tokens; sign-in
  // tokens are added by the code exchange. Either form of the header works
  // on the API; the account endpoints take "Bearer" only.
  void add_token(std::string token);
  bool has_token(const std::string& token) const;  // false after /api/sign-out/
  // The sign-in page answers at once with the redirect carrying the code.
  void set_auto_approve(bool on);
  // What /api/whoami/ answers; {"email": "dev@example.com", "username": "dev"} by default.
  void set_account(JsonValue account);

  // Put lists and tasks in place without the service's checks; ids count up from 1.
  std::uint64_t add_list(const ListSeed& seed);
  std::uint64_t add_task(const TaskSeed& seed);
  // A few example lists (one nested) and tasks, for the standalone server.
  void seed_examples();
  // The objects as the service would answer them now.
  JsonValue lists() const;  // GET categories/
  std::optional<JsonValue> list(std::uint64_t id) const;
  std::optional<JsonValue> task(std::uint64_t id) const;  // GET todos/{id}/

  // --- Scripted answers ---
  // The next `times` requests whose method is `method` ("*" for any) and
  // whose path is `path` get `answer` instead of the service's. `path` is
  // the site path ("/api/todos/7/"); it is compared with the target without
  // its query, or with the whole target when it contains "?". Scripts are
  // used in the order they were added.
  void script(std::string method, std::string path, ScriptedAnswer answer, int times = 1);
  // The next matching request is redirected `hops` times in a row (through
  // "/redirect/{n}/" addresses), the last hop leading to `final_path`.
  void script_redirects(std::string method, std::string path, int hops, std::string final_path);
  void clear_scripts();

  // --- What was received ---
  std::vector<RecordedRequest> requests() const;
  void clear_requests();

  // When set, a line per request ("GET /api/todos/ 200") on standard error.
  void set_logging(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavrin::dev
