#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "json/json_value.h"
#include "service/api_requester.h"
#include "tasks/per_id_observer.h"

namespace tavrin {

// One PATCH {"completed": value} per id, in order, repeats kept; the per-id
// results, or an error naming every outcome when any id failed. When the
// observer asks to stop, nothing more is sent and the error names the ids done.
Result<JsonValue> set_completed(ApiRequester& api, const std::vector<std::uint64_t>& ids,
                                bool completed, PerIdObserver& observer = unobserved());

// One DELETE per id, in order, repeats kept; reported like set_completed.
Result<JsonValue> delete_tasks(ApiRequester& api, const std::vector<std::uint64_t>& ids,
                               PerIdObserver& observer = unobserved());

}  // namespace tavrin
