/*
 * Carries out each task command against the service through ApiRequester. Options are checked and
 * turned into paths or bodies, list references are resolved to ids when given, and the per-id
 * commands hand off to per_id_requests.
 */
#include "tasks/task_commands.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/confirmation.h"
#include "lists/list_reference.h"
#include "tasks/delete_question.h"
#include "tasks/items_path.h"
#include "tasks/per_id_requests.h"
#include "tasks/task_bodies.h"
#include "tasks/task_path.h"

namespace tavrin {

Result<PrintableJson> run_items(ApiRequester& api, const Items& command) {
  ItemsFilter filter;
  filter.open = command.open;
  filter.done = command.done;
  filter.all = command.all;
  filter.shared = command.shared;
  // A list reference costs one extra request before the listing, and if it fails the command ends.
  if (command.list) {
    Result<std::uint64_t> id = resolve_list(api, *command.list);
    if (!id) return std::move(id).error();
    filter.list_id = *id;
  }
  return api.request_printable(HttpMethod::kGet, items_path(filter));
}

Result<PrintableJson> run_item(ApiRequester& api, const Item& command) {
  return api.request_printable(HttpMethod::kGet, task_path(command.id));
}

Result<JsonValue> run_add(ApiRequester& api, const Add& command) {
  // Every field error comes before any contact with the service.
  if (Result<JsonValue> checked = add_body(command, std::nullopt); !checked) return checked;
  std::optional<std::uint64_t> list_id;
  if (command.list) {
    Result<std::uint64_t> id = resolve_list(api, *command.list);
    if (!id) return std::move(id).error();
    list_id = *id;
  }
  // Built again with the resolved id; the first pass had no list and only checked the fields
  // before any request.
  Result<JsonValue> body = add_body(command, list_id);
  if (!body) return body;
  return api.request(HttpMethod::kPost, "todos/", std::move(*body));
}

Result<JsonValue> run_edit(ApiRequester& api, const Edit& command) {
  EditChanges changes = edit_changes(command);
  // The resolved list replaces the category that edit_changes set, so a given --list wins over
  // no_list.
  if (command.list) {
    Result<std::uint64_t> id = resolve_list(api, *command.list);
    if (!id) return std::move(id).error();
    changes.category = *id;
  }
  Result<JsonValue> body = edit_body(changes);
  if (!body) return body;
  return api.request(HttpMethod::kPatch, task_path(command.id), std::move(*body));
}

Result<JsonValue> run_check(ApiRequester& api, const Check& command, PerIdObserver& observer) {
  return set_completed(api, command.ids, true, observer);
}

Result<JsonValue> run_uncheck(ApiRequester& api, const Uncheck& command, PerIdObserver& observer) {
  return set_completed(api, command.ids, false, observer);
}

Result<JsonValue> run_delete(ApiRequester& api, const Delete& command,
                             const DeletionConsent& consent, PerIdObserver& observer) {
  // Whether to ask depends on --yes and on whether standard input is a terminal; an error here
  // ends the command before any request.
  Result<bool> ask_first = decide_confirmation(command.yes, consent.standard_input_is_terminal());
  if (!ask_first) return std::move(ask_first).error();
  if (*ask_first) {
    std::vector<std::string> labels;
    // One GET per id before asking, so naming n tasks costs n extra requests, and a repeated id is
    // looked up and named again.
    for (std::uint64_t id : command.ids) {
      // A task that cannot be read is still named, by its id.
      labels.push_back(task_label(id, api.request(HttpMethod::kGet, task_path(id))));
    }
    // A declined prompt returns an error and nothing is deleted.
    if (!consent.ask_yes_no(delete_question(labels))) return CliError("not deleted");
  }
  return delete_tasks(api, command.ids, observer);
}

}  // namespace tavrin
