#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "json/json_value.h"
#include "service/api_requester.h"

namespace tavrin {

// A list id from a list id in decimal or a list's exact name. Reads the list
// directory afresh on every call.
Result<std::uint64_t> resolve_list(ApiRequester& api, std::string_view reference);

// The same rule over a list directory already read.
Result<std::uint64_t> find_list_id(const JsonValue& directory, std::string_view reference);

}  // namespace tavrin
