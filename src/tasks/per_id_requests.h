#pragma once

#include <cstdint>
#include <vector>

#include "base/result.h"
#include "json/json_value.h"
#include "lists/api_requester.h"

namespace tavrin {

// One PATCH {"completed": value} per id, in order, repeats kept; the per-id
// results, or an error naming every outcome when any id failed.
Result<JsonValue> set_completed(ApiRequester& api, const std::vector<std::uint64_t>& ids,
                                bool completed);

// One DELETE per id, in order, repeats kept; reported like set_completed.
Result<JsonValue> delete_tasks(ApiRequester& api, const std::vector<std::uint64_t>& ids);

}  // namespace tavrin
