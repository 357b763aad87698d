/*
 * Runs the emulated service as an HTTP test fixture on a thread of its own. Every request,
 * whatever its method or path, goes to Impl::handle, which records it and then either takes the
 * first matching scripted answer or passes it to the Service. Impl's mutex guards the service, the
 * scripts, the recorded requests, the redirect counter and the logging flag, so the public setters
 * and the request thread share them. start binds, launches the listen loop and waits until it
 * runs; stop and the destructor end the loop and join the thread.
 */
#include "dev_server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include "reply.h"
#include "service.h"

namespace tavrin::dev {
namespace {

// The only address bound and the one site_base puts in URLs.
constexpr const char* kHost = "127.0.0.1";

// httplib adds these to the request's headers; the client never sent them.
bool is_added_by_library(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

bool same_name(std::string_view a, std::string_view b) {
  // Header names are compared ignoring ASCII case, so "content-type" finds "Content-Type".
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Other address families give -1, which never equals a real port, so such descriptors never match
// in drop_connection.
int port_of(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  }
  if (address.ss_family == AF_INET6) {
    return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  }
  return -1;
}

// Ends the connection of the request being handled without a byte of answer.
// httplib does not hand out the socket, so it is found by its two ports;
// shutting it down makes the library's own answer go nowhere.
void drop_connection(int local_port, int remote_port) {
  // At most 65536 descriptors are scanned; if sysconf reports -1 the loop does not run and nothing
  // is dropped.
  const long limit = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
  for (int fd = 0; fd < limit; ++fd) {
    sockaddr_storage local{};
    sockaddr_storage remote{};
    socklen_t local_size = sizeof local;
    socklen_t remote_size = sizeof remote;
    // Descriptors that are not sockets, or have no peer such as the listening socket, fail one of
    // these calls and are skipped.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) != 0) continue;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &remote_size) != 0) continue;
    if (port_of(local) == local_port && port_of(remote) == remote_port) {
      ::shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

struct Script {
  std::string method;
  std::string path;
  ScriptedAnswer answer;
  // How many more matching requests this script answers; take_script erases it once this reaches
  // zero.
  int remaining = 1;
};

bool matches(const Script& script, const RecordedRequest& request) {
  if (script.method != "*" && script.method != request.method) return false;
  const bool with_query = script.path.find('?') != std::string::npos;
  return script.path == (with_query ? request.target : request.path());
}

// The body in pieces with a pause before each, its length announced up front.
void send_trickled_reply(const Reply& reply, std::chrono::milliseconds spread,
                         httplib::Response& response) {
  constexpr std::size_t kPieces = 10;
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  // Each provider call pauses spread / 10 and writes at most one piece from the given offset, so a
  // 95-byte body goes as ten 9-byte pieces and one of 5; bodies under ten bytes go one byte at a
  // time.
  const std::size_t piece = std::max<std::size_t>(1, reply.body.size() / kPieces);
  response.set_content_provider(reply.body.size(), reply.content_type.c_str(),
                                [body = reply.body, piece, pause = spread / kPieces](
                                    std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                  std::this_thread::sleep_for(pause);
                                  return sink.write(body.data() + offset,
                                                    std::min(piece, body.size() - offset));
                                });
}

void send_reply(const Reply& reply, httplib::Response& response) {
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  // An empty content type, as in redirects, sets the body directly so no Content-Type header is
  // added.
  if (!reply.content_type.empty()) {
    response.set_content(reply.body, reply.content_type.c_str());
  } else {
    response.body = reply.body;
  }
}

}  // namespace

// With no "?" find gives npos and the whole target is returned.
std::string RecordedRequest::path() const { return target.substr(0, target.find('?')); }

std::string RecordedRequest::query() const {
  const std::size_t question = target.find('?');
  return question == std::string::npos ? std::string() : target.substr(question + 1);
}

// The first header with the name wins when several are present.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) return value;
  }
  return std::nullopt;
}

ScriptedAnswer ScriptedAnswer::json(int status, std::string body) {
  ScriptedAnswer answer;
  answer.status = status;
  answer.body = std::move(body);
  return answer;
}

ScriptedAnswer ScriptedAnswer::text(int status, std::string body) {
  ScriptedAnswer answer = json(status, std::move(body));
  answer.content_type = "text/plain; charset=utf-8";
  return answer;
}

ScriptedAnswer ScriptedAnswer::redirect(std::string location, int status) {
  ScriptedAnswer answer;
  answer.status = status;
  // Redirects carry no body and, with the type cleared, no Content-Type header.
  answer.content_type.clear();
  answer.headers.emplace_back("Location", std::move(location));
  return answer;
}

ScriptedAnswer ScriptedAnswer::no_answer() {
  ScriptedAnswer answer;
  answer.close_without_answer = true;
  return answer;
}

// Fields from mutex to logging are shared with the request thread and used only under mutex; port
// is atomic so port() and site_base read it without the lock.
struct DevServer::Impl {
  mutable std::mutex mutex;
  Service service;
  std::deque<Script> scripts;
  std::vector<RecordedRequest> requests;
  // Counts script_redirects calls so each series gets its own "/redirect/" paths.
  int redirect_series = 0;
  bool logging = false;

  httplib::Server http;
  std::thread thread;
  std::atomic<int> port{0};

  void handle(const httplib::Request& request, httplib::Response& response);
  std::optional<ScriptedAnswer> take_script(const RecordedRequest& request);
};

// Must be called with mutex held. The first matching script in the order added wins; its answer is
// copied before the erase, which invalidates found.
std::optional<ScriptedAnswer> DevServer::Impl::take_script(const RecordedRequest& request) {
  const auto found = std::find_if(scripts.begin(), scripts.end(),
                                  [&](const Script& script) { return matches(script, request); });
  if (found == scripts.end()) return std::nullopt;
  ScriptedAnswer answer = found->answer;
  if (--found->remaining <= 0) scripts.erase(found);
  return answer;
}

void DevServer::Impl::handle(const httplib::Request& request, httplib::Response& response) {
  // The record is built before locking; headers httplib adds are left out.
  RecordedRequest record{request.method, request.target, {}, request.body};
  for (const auto& [name, value] : request.headers) {
    if (!is_added_by_library(name)) record.headers.emplace_back(name, value);
  }
  std::optional<ScriptedAnswer> scripted;
  Reply reply;
  bool log = false;
  {
    std::lock_guard lock(mutex);
    requests.push_back(record);
    log = logging;
    // Scripts are consulted first, so a scripted request never reaches the service and changes
    // none of its state.
    scripted = take_script(record);
    if (!scripted) {
      reply = service.handle(
          ServiceRequest{record.method, record.target, record.header("Authorization").value_or(""),
                         record.header("Content-Type").value_or(""), record.body});
    }
  }
  if (scripted) {
    // The delay also runs before a dropped connection, which lets a client time out first.
    if (scripted->delay.count() > 0) std::this_thread::sleep_for(scripted->delay);
    if (scripted->close_without_answer) {
      drop_connection(request.local_port, request.remote_port);
      // The response is left unfilled; whatever httplib sends for it goes to the shut-down socket.
      return;
    }
    reply = Reply{scripted->status, scripted->content_type, scripted->body, scripted->headers};
  }
  // Only scripted answers can trickle; the service's replies are always sent whole.
  if (scripted && scripted->trickle.count() > 0) {
    send_trickled_reply(reply, scripted->trickle, response);
  } else {
    send_reply(reply, response);
  }
  // The path only: queries of the sign-in page carry the state.
  if (log)
    std::fprintf(stderr, "%s %s %d\n", record.method.c_str(), record.path().c_str(), reply.status);
}

// The handler keeps a raw Impl pointer; the destructor stops and joins the listen thread while
// impl_ still exists.
DevServer::DevServer() : impl_(std::make_unique<Impl>()) {
  auto handler = [impl = impl_.get()](const httplib::Request& request,
                                      httplib::Response& response) {
    impl->handle(request, response);
  };
  // The pattern ".*" routes every path of each registered method to the same handler.
  impl_->http.Get(".*", handler);
  impl_->http.Post(".*", handler);
  impl_->http.Put(".*", handler);
  impl_->http.Patch(".*", handler);
  impl_->http.Delete(".*", handler);
  impl_->http.Options(".*", handler);
  // Only SO_REUSEADDR: the library's default may also share the port with others.
  impl_->http.set_socket_options([](int sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
}

DevServer::~DevServer() { stop(); }

bool DevServer::start(int port) {
  // A second start while the thread runs fails without touching the running server.
  if (impl_->thread.joinable()) return false;
  // Port 0 lets the library choose and return the port, or -1 on failure; a given port is returned
  // as is when binding succeeds.
  const int bound = port == 0 ? impl_->http.bind_to_any_port(kHost)
                              : (impl_->http.bind_to_port(kHost, port) ? port : -1);
  if (bound <= 0) return false;
  impl_->port = bound;
  // listen_after_bind blocks on this thread until http.stop().
  impl_->thread = std::thread([impl = impl_.get()] { impl->http.listen_after_bind(); });
  // stop() only works once the loop runs; connections wait in the backlog meanwhile.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls every millisecond for up to ten seconds; on timeout the loop is stopped and joined so no
  // thread is left behind.
  while (!impl_->http.is_running()) {
    if (std::chrono::steady_clock::now() > give_up) {
      impl_->http.stop();
      impl_->thread.join();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void DevServer::stop() {
  // Does nothing if never started or already stopped, which lets the destructor call it
  // unconditionally.
  if (!impl_->thread.joinable()) return;
  impl_->http.stop();
  impl_->thread.join();
}

// 0 before start; after stop it still holds the last bound port.
int DevServer::port() const { return impl_->port; }

std::string DevServer::site_base() const {
  return std::string("http://") + kHost + ":" + std::to_string(port());
}

std::string DevServer::api_base() const { return site_base() + "/api"; }

void DevServer::add_token(std::string token) {
  std::lock_guard lock(impl_->mutex);
  impl_->service.tokens().add(std::move(token));
}

bool DevServer::has_token(const std::string& token) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->service.tokens().contains(token);
}

void DevServer::set_auto_approve(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->service.sign_in().set_auto_approve(on);
}

void DevServer::set_account(JsonValue account) {
  std::lock_guard lock(impl_->mutex);
  impl_->service.set_account(std::move(account));
}

std::uint64_t DevServer::add_list(const ListSeed& seed) {
  std::lock_guard lock(impl_->mutex);
  return impl_->service.store().add_list(seed);
}

std::uint64_t DevServer::add_task(const TaskSeed& seed) {
  std::lock_guard lock(impl_->mutex);
  return impl_->service.store().add_task(seed);
}

JsonValue DevServer::lists() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->service.store().list_directory();
}

std::optional<JsonValue> DevServer::list(std::uint64_t id) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->service.store().list_object(id);
}

std::optional<JsonValue> DevServer::task(std::uint64_t id) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->service.store().task_object(id);
}

void DevServer::script(std::string method, std::string path, ScriptedAnswer answer, int times) {
  std::lock_guard lock(impl_->mutex);
  impl_->scripts.push_back(Script{std::move(method), std::move(path), std::move(answer), times});
}

void DevServer::script_redirects(std::string method, std::string path, int hops,
                                 std::string final_path) {
  // site_base reads only the atomic port, so it is called before taking the lock.
  const std::string base = site_base();
  std::lock_guard lock(impl_->mutex);
  // With hops 3 and series 1 this adds (method, path) to "/redirect/1-1/", ("*", "/redirect/1-1/")
  // to "/redirect/1-2/", and ("*", "/redirect/1-2/") to final_path; hops 0 adds nothing.
  const std::string series = std::to_string(++impl_->redirect_series);
  for (int hop = 1; hop <= hops; ++hop) {
    const std::string next = "/redirect/" + series + "-" + std::to_string(hop) + "/";
    const std::string location = hop == hops ? final_path : next;
    impl_->scripts.push_back(Script{method, path, ScriptedAnswer::redirect(base + location), 1});
    method = "*";  // the client may change the method as it follows
    path = next;
  }
}

void DevServer::clear_scripts() {
  std::lock_guard lock(impl_->mutex);
  impl_->scripts.clear();
}

std::vector<RecordedRequest> DevServer::requests() const {
  std::lock_guard lock(impl_->mutex);
  // A copy, so callers can inspect it while the server keeps recording.
  return impl_->requests;
}

void DevServer::clear_requests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

void DevServer::set_logging(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->logging = on;
}

// Uses the public add_list and add_task, which lock on each call; "Launch" is nested under "Work"
// through the id returned for it.
void DevServer::seed_examples() {
  const auto personal = add_list({.name = "Personal", .color = "#3b82f6"});
  const auto groceries = add_list({.name = "Groceries", .color = "#22c55e"});
  const auto work = add_list({.name = "Work", .color = "#f97316"});
  const auto launch = add_list({.name = "Launch", .color = "#a855f7", .parent = work});
  add_task({.title = "Milk", .category = groceries, .priority = 1});
  add_task({.title = "Bread", .category = groceries, .completed = true});
  add_task({.title = "Call the dentist",
            .category = personal,
            .due_date = "2027-01-15",
            .due_time = "09:30:00",
            .estimated_minutes = 15});
  add_task({.title = "Write the quarterly report",
            .category = work,
            .notes = "Numbers from finance first.",
            .priority = 3,
            .due_date = "2027-01-29",
            .estimated_minutes = 120});
  JsonValue reminder = JsonValue::object();
  reminder.set("remind_at", "2027-01-20T08:00:00Z");
  JsonValue reminders = JsonValue::array();
  reminders.push_back(std::move(reminder));
  add_task({.title = "Review the launch plan",
            .category = launch,
            .priority = 2,
            .reminders = std::move(reminders)});
  add_task({.title = "Team lunch on Friday", .shared = true});
}

}  // namespace tavrin::dev
