/*
 * Runs the list commands through an ApiRequester: listing, creating, renaming and deleting lists
 * at the service's categories paths. Input that can be checked locally is checked before any
 * request, so a bad name or colour fails without contacting the service. Every failed step returns
 * its error at once and stops the command. Deleting resolves the list, decides whether to ask,
 * fetches the list for its name and task count, and then returns a summary built here instead of
 * the service's reply.
 */
#include "lists/list_commands.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "cli/confirmation.h"
#include "lists/delete_list_question.h"
#include "lists/list_fields.h"
#include "lists/list_reference.h"

namespace tavrin {
namespace {

// The path keeps a trailing slash: id 7 gives "categories/7/".
std::string list_path(std::uint64_t id) { return "categories/" + std::to_string(id) + "/"; }

// What delete-list reports and asks about, from the list's own answer.
struct ListSummary {
  std::string name;
  std::uint64_t task_count = 0;
};

ListSummary summarise_list(const JsonValue& list) {
  ListSummary summary;
  // A missing or non-string name leaves the name empty.
  if (const JsonValue* name = list.find("name"); name != nullptr && name->is_string()) {
    summary.name = name->as_string();
  }
  // Only an unsigned integer is taken as the count; a missing, negative or floating count stays 0.
  if (const JsonValue* count = list.find("todo_count"); count != nullptr && count->is_unsigned()) {
    summary.task_count = count->as_unsigned();
  }
  return summary;
}

}  // namespace

Result<JsonValue> run_lists(ApiRequester& api) {
  return api.request(HttpMethod::kGet, "categories/");
}

Result<JsonValue> run_create_list(ApiRequester& api, const CreateList& command) {
  Result<std::string> name = check_list_name(command.name);
  if (!name) return std::move(name).error();
  JsonValue body = JsonValue::object();
  body.set("name", std::move(*name));
  if (command.color) {
    Result<std::string> color = check_color(*command.color);
    if (!color) return std::move(color).error();
    body.set("color", std::move(*color));
  }
  if (command.parent) {
    // Resolving the parent may itself send requests, so it runs after the cheap local checks.
    Result<std::uint64_t> parent = resolve_list(api, *command.parent);
    if (!parent) return std::move(parent).error();
    body.set("parent", *parent);
  }
  return api.request(HttpMethod::kPost, "categories/", std::move(body));
}

Result<JsonValue> run_rename_list(ApiRequester& api, const RenameList& command) {
  // The name is checked before the list is resolved, so an invalid name costs no request.
  Result<std::string> name = check_list_name(command.name);
  if (!name) return std::move(name).error();
  Result<std::uint64_t> id = resolve_list(api, command.list);
  if (!id) return std::move(id).error();
  JsonValue body = JsonValue::object();
  body.set("name", std::move(*name));
  return api.request(HttpMethod::kPatch, list_path(*id), std::move(body));
}

Result<JsonValue> run_delete_list(ApiRequester& api, const DeleteList& command,
                                  const DeletionConsent& consent) {
  // A wrong list is reported even where the command would need --yes.
  Result<std::uint64_t> id = resolve_list(api, command.list);
  if (!id) return std::move(id).error();
  Result<bool> ask_first = decide_confirmation(command.yes, consent.standard_input_is_terminal());
  if (!ask_first) return std::move(ask_first).error();

  // The list is fetched even with --yes, because its name and count go into the result.
  Result<JsonValue> list = api.request(HttpMethod::kGet, list_path(*id));
  if (!list) return std::move(list).error();
  ListSummary summary = summarise_list(*list);

  if (*ask_first && !consent.ask_yes_no(delete_list_question(summary.name, summary.task_count))) {
    // A refusal returns an error, and no DELETE is sent.
    return CliError("not deleted");
  }
  Result<JsonValue> deleted = api.request(HttpMethod::kDelete, list_path(*id));
  if (!deleted) return std::move(deleted).error();

  // The keys come out in byte order, deleted, name, tasksKeptWithoutList, and the DELETE reply's
  // body is dropped.
  JsonValue result = JsonValue::object();
  result.set("deleted", *id);
  result.set("name", std::move(summary.name));
  result.set("tasksKeptWithoutList", summary.task_count);
  return result;
}

}  // namespace tavrin
