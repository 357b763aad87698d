#include "tasks/per_id_requests.h"

#include <string>
#include <utility>

#include "tasks/per_id_results.h"
#include "tasks/task_path.h"

namespace tavrin {

Result<JsonValue> set_completed(ApiRequester& api, const std::vector<std::uint64_t>& ids,
                                bool completed) {
  PerIdResults results;
  for (std::uint64_t id : ids) {
    JsonValue body = JsonValue::object();
    body.set("completed", completed);
    Result<JsonValue> answer = api.request(HttpMethod::kPatch, task_path(id), std::move(body));
    if (answer) {
      results.add_completed(id, *answer, completed);
    } else {
      results.add_failed(id, answer.error());
    }
  }
  return std::move(results).finish();
}

Result<JsonValue> delete_tasks(ApiRequester& api, const std::vector<std::uint64_t>& ids) {
  PerIdResults results;
  for (std::uint64_t id : ids) {
    Result<JsonValue> answer = api.request(HttpMethod::kDelete, task_path(id));
    if (answer) {
      results.add_deleted(id);
    } else {
      results.add_failed(id, answer.error());
    }
  }
  return std::move(results).finish();
}

}  // namespace tavrin
