/*
 * Runs check, uncheck and delete as one request per id. work_through drives the loop and the
 * observer calls, and set_completed and delete_tasks each pass a callback that sends one request
 * and records its outcome in PerIdResults. The observer hears started, then sending before each
 * request, then finished.
 */
#include "tasks/per_id_requests.h"

#include <functional>
#include <string>
#include <utility>

#include "tasks/per_id_results.h"
#include "tasks/task_path.h"

namespace tavrin {
namespace {

// Sends one request per id through `send`, asking the observer before each
// whether to go on; a request once sent is always waited for and recorded.
Result<JsonValue> work_through(const std::vector<std::uint64_t>& ids, PerIdWork work,
                               PerIdObserver& observer,
                               const std::function<void(std::uint64_t, PerIdResults&)>& send) {
  PerIdResults results;
  observer.started(work, ids.size());
  std::size_t done = 0;
  for (std::uint64_t id : ids) {
    // Asked before each id, so a stop leaves the remaining ids unsent but keeps every answer
    // already recorded.
    if (observer.stop_requested()) break;
    observer.sending(done);
    send(id, results);
    ++done;
  }
  observer.finished();
  // Fewer sends than ids happens only after a stop; with 2 of 5 sent, the error reads "interrupted
  // after 2 of 5".
  if (done < ids.size()) return std::move(results).interrupted(ids.size());
  return std::move(results).finish();
}

}  // namespace

Result<JsonValue> set_completed(ApiRequester& api, const std::vector<std::uint64_t>& ids,
                                bool completed, PerIdObserver& observer) {
  const PerIdWork work = completed ? PerIdWork::kChecking : PerIdWork::kUnchecking;
  return work_through(ids, work, observer, [&](std::uint64_t id, PerIdResults& results) {
    JsonValue body = JsonValue::object();
    body.set("completed", completed);
    Result<JsonValue> answer = api.request(HttpMethod::kPatch, task_path(id), std::move(body));
    if (answer) {
      // The answer is passed along so the entry shows what the service reports, falling back to
      // the value sent.
      results.add_completed(id, *answer, completed);
    } else {
      results.add_failed(id, answer.error());
    }
  });
}

Result<JsonValue> delete_tasks(ApiRequester& api, const std::vector<std::uint64_t>& ids,
                               PerIdObserver& observer) {
  return work_through(ids, PerIdWork::kDeleting, observer,
                      [&](std::uint64_t id, PerIdResults& results) {
                        Result<JsonValue> answer = api.request(HttpMethod::kDelete, task_path(id));
                        if (answer) {
                          results.add_deleted(id);
                        } else {
                          results.add_failed(id, answer.error());
                        }
                      });
}

}  // namespace tavrin
