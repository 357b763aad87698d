#pragma once

// Stand-ins for the service and the terminal, for the handlers' unit tests:
// the requester answers from a script and records every request in order.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "cli/deletion_consent.h"
#include "json/json_value.h"
#include "service/api_requester.h"

namespace tavrin::testing {

class ScriptedRequester final : public ApiRequester {
 public:
  // Every later request with this method and path gets this answer.
  void answer(HttpMethod method, std::string_view path, Result<JsonValue> outcome) {
    script_.insert_or_assign(key(method, path), std::move(outcome));
  }

  // "METHOD path" of every request, in the order sent.
  const std::vector<std::string>& requests() const { return requests_; }
  // The body of every request, in the order sent.
  const std::vector<std::optional<JsonValue>>& bodies() const { return bodies_; }

 private:
  static std::string key(HttpMethod method, std::string_view path) {
    return std::string(http_method_name(method)) + " " + std::string(path);
  }

  Result<JsonValue> send(HttpMethod method, std::string_view path,
                         std::optional<JsonValue> body) override {
    requests_.push_back(key(method, path));
    bodies_.push_back(std::move(body));
    auto at = script_.find(key(method, path));
    if (at == script_.end()) return CliError("Tavrin returned 404: Not found.");
    return at->second;
  }

  std::map<std::string, Result<JsonValue>> script_;
  std::vector<std::string> requests_;
  std::vector<std::optional<JsonValue>> bodies_;
};

// A terminal (or not) whose user gives one fixed answer; keeps the questions asked.
class ScriptedConsent {
 public:
  ScriptedConsent(bool terminal, bool answer) : terminal_(terminal), answer_(answer) {}

  DeletionConsent consent() {
    return DeletionConsent{
        .standard_input_is_terminal = [this] { return terminal_; },
        .ask_yes_no =
            [this](std::string_view question) {
              questions_.emplace_back(question);
              return answer_;
            },
    };
  }

  const std::vector<std::string>& questions() const { return questions_; }

 private:
  bool terminal_;
  bool answer_;
  std::vector<std::string> questions_;
};

// {"id": id, "name": name}, a list as the service describes it.
inline JsonValue list_object(JsonValue id, std::string name) {
  JsonValue list = JsonValue::object();
  list.set("id", std::move(id));
  list.set("name", std::move(name));
  return list;
}

inline JsonValue array_of(std::vector<JsonValue> elements) {
  return JsonValue(JsonValue::Array(std::move(elements)));
}

// An object from key and value pairs.
inline JsonValue object_of(std::vector<std::pair<std::string, JsonValue>> members) {
  JsonValue object = JsonValue::object();
  for (auto& [key, value] : members) object.set(key, std::move(value));
  return object;
}

}  // namespace tavrin::testing
