#pragma once

#include <optional>

namespace tavrin::platform {

// How many characters fit on one line of the terminal that standard error
// shows on, or nothing when it is not a terminal or does not say.
std::optional<int> standard_error_columns();

}  // namespace tavrin::platform
