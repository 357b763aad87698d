#include "morvane/server_address.h"

namespace morvane::signin {

// Placeholder until the rule lands.
bool is_allowed_server_address(std::string_view) { return false; }

}  // namespace morvane::signin
