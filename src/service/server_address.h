#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tavrin {

// The --server value trimmed, without final slashes, and allowed by the
// server address rule: the API base.
Result<std::string> check_server_address(std::string_view raw);

// The checked server address without one final "/api": the base of the
// site's account endpoints.
std::string site_address(std::string_view checked);

// Allows only relative paths into the task and list collections.
Status check_api_path(std::string_view path);

}  // namespace tavrin
