#pragma once

#include <cstdint>
#include <string_view>

#include "base/result.h"
#include "service/api_client.h"

namespace tavrin {

// A list id from a list id in decimal or a list's exact name.
Result<std::uint64_t> resolve_list(ApiClient& api, std::string_view reference);

}  // namespace tavrin
