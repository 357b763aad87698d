/*
 * Routes each request by its exact path, trailing slash included, then by method, to the sign-in
 * flow, the account endpoints or the to-do store. The target is split at its first "?", and the
 * query feeds the sign-in page and the task filters. The account, list and task routes check the
 * Authorization header before the method. So a request without a valid token gets the refusal
 * rather than 405. Request bodies go through json_body, which yields either the parsed value or
 * the answer that refuses it.
 */
#include "service.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <variant>

#include "json/json_reader.h"

namespace tavrin::dev {
namespace {

constexpr std::string_view kLists = "/api/categories/";
constexpr std::string_view kTasks = "/api/todos/";

// For example a PUT to a list's address gets 405 with Allow "GET, PATCH, DELETE".
Reply not_allowed(const std::string& method, std::string allowed) {
  Reply reply = to_reply(detail_answer(405, "Method \"" + method + "\" not allowed."));
  reply.headers.emplace_back("Allow", std::move(allowed));
  return reply;
}

// Keeps the refusal's own status and body and adds a WWW-Authenticate challenge naming the scheme.
Reply unauthorized(const ApiAnswer& refusal, std::string_view scheme) {
  Reply reply = to_reply(refusal);
  reply.headers.emplace_back("WWW-Authenticate", std::string(scheme) + " realm=\"api\"");
  return reply;
}

// The id of "{prefix}{id}/", or nothing when the path is not of that form.
std::optional<std::uint64_t> member_id(std::string_view path, std::string_view prefix) {
  if (!path.starts_with(prefix) || !path.ends_with('/')) return std::nullopt;
  const std::string_view digits = path.substr(prefix.size(), path.size() - prefix.size() - 1);
  // Nineteen digits stay below the largest std::uint64_t, so stoull cannot go out of range.
  if (digits.empty() || digits.size() > 19 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  return std::stoull(std::string(digits));
}

// The request's JSON body (an empty body reads as an empty object), or the
// answer that refuses it.
std::variant<JsonValue, ApiAnswer> json_body(const ServiceRequest& request) {
  // Tested before the content type, so a request with no body and no Content-Type is read as {}.
  if (request.body.find_first_not_of(" \t\r\n") == std::string::npos) return JsonValue::object();
  // Parameters are dropped, so "application/json; charset=utf-8" passes. The comparison is exact,
  // and the message quotes the whole header.
  const std::string media_type = request.content_type.substr(0, request.content_type.find(';'));
  if (media_type != "application/json") {
    return detail_answer(415,
                         "Unsupported media type \"" + request.content_type + "\" in request.");
  }
  if (auto value = parse_json(request.body)) return std::move(*value);
  return detail_answer(400, "JSON parse error - the body is not valid JSON.");
}

}  // namespace

JsonValue Service::default_account() {
  JsonValue account = JsonValue::object();
  account.set("username", "dev");
  account.set("email", "dev@example.com");
  return account;
}

Reply Service::handle(const ServiceRequest& request) {
  const std::size_t question = request.target.find('?');
  const std::string path = request.target.substr(0, question);
  const QueryPairs query = question == std::string::npos
                               ? QueryPairs{}
                               : parse_query(request.target.substr(question + 1));

  if (path == "/account/authorize/") {
    if (request.method != "GET") return not_allowed(request.method, "GET");
    return sign_in_.authorize(query);
  }
  if (path == "/account/authorize/decision/") {
    if (request.method != "POST") return not_allowed(request.method, "POST");
    // The consent form's body is read as a query string whatever its Content-Type.
    return sign_in_.decide(parse_query(request.body));
  }
  if (path == "/api/token/") {
    if (request.method != "POST") return not_allowed(request.method, "POST");
    auto body = json_body(request);
    if (auto* refused = std::get_if<ApiAnswer>(&body)) return to_reply(*refused);
    // The code exchange needs no Authorization header.
    return to_reply(sign_in_.exchange(std::get<JsonValue>(body), tokens_));
  }
  if (path == "/api/whoami/") return account(request, false);
  if (path == "/api/sign-out/") return account(request, true);
  if (path == kLists) return collection(request, true, query);
  if (path == kTasks) return collection(request, false, query);
  if (auto id = member_id(path, kLists)) return member(request, true, *id);
  if (auto id = member_id(path, kTasks)) return member(request, false, *id);
  return to_reply(not_found());
}

Reply Service::account(const ServiceRequest& request, bool sign_out) {
  // The second argument is true here and false on the list and task routes.
  const TokenSet::Check check = tokens_.check(request.authorization, true);
  if (!check.token) return unauthorized(check.refusal, "Bearer");
  if (sign_out) {
    if (request.method != "POST") return not_allowed(request.method, "POST");
    // Removes the very token the request used, so later requests carrying it are refused.
    tokens_.remove(*check.token);
    return to_reply(ApiAnswer{204, nullptr});
  }
  if (request.method != "GET") return not_allowed(request.method, "GET");
  return json_reply(200, account_);
}

Reply Service::collection(const ServiceRequest& request, bool lists, const QueryPairs& query) {
  const TokenSet::Check check = tokens_.check(request.authorization, false);
  if (!check.token) return unauthorized(check.refusal, "Bearer");
  if (request.method == "GET") {
    // A list directory ignores the query; tasks are filtered by it.
    return lists ? json_reply(200, store_.list_directory()) : to_reply(store_.list_tasks(query));
  }
  if (request.method != "POST") return not_allowed(request.method, "GET, POST");
  auto body = json_body(request);
  if (auto* refused = std::get_if<ApiAnswer>(&body)) return to_reply(*refused);
  const JsonValue& value = std::get<JsonValue>(body);
  return to_reply(lists ? store_.create_list(value) : store_.create_task(value));
}

Reply Service::member(const ServiceRequest& request, bool lists, std::uint64_t id) {
  const TokenSet::Check check = tokens_.check(request.authorization, false);
  if (!check.token) return unauthorized(check.refusal, "Bearer");
  if (request.method == "GET") {
    auto object = lists ? store_.list_object(id) : store_.task_object(id);
    return object ? json_reply(200, *object) : to_reply(not_found());
  }
  if (request.method == "DELETE") {
    return to_reply(lists ? store_.delete_list(id) : store_.delete_task(id));
  }
  if (request.method != "PATCH") return not_allowed(request.method, "GET, PATCH, DELETE");
  // On PATCH, existence is checked before the body is read, so a missing object gives 404 even
  // with a malformed body. DELETE never reads the body.
  if (!(lists ? store_.list_object(id) : store_.task_object(id))) return to_reply(not_found());
  auto body = json_body(request);
  if (auto* refused = std::get_if<ApiAnswer>(&body)) return to_reply(*refused);
  const JsonValue& value = std::get<JsonValue>(body);
  return to_reply(lists ? store_.update_list(id, value) : store_.update_task(id, value));
}

}  // namespace tavrin::dev
