#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/args.h"
#include "base/result.h"

namespace tavrin {

inline constexpr std::size_t kMaxTitleCharacters = 255;
// One week.
inline constexpr std::uint32_t kMaxEstimateMinutes = 10080;

// The title trimmed of white space, 1 to 255 characters.
Result<std::string> check_title(std::string_view title);

// A real Gregorian date written YYYY-MM-DD (years 0000 to 9999), returned unchanged.
Result<std::string> check_due_date(std::string_view due);

// HH:MM from 00:00 to 23:59, returned as HH:MM:00.
Result<std::string> check_due_time(std::string_view time);

// Minutes from 1 to one week.
Result<std::uint32_t> check_estimate(std::uint32_t minutes);

// The number the service stores: 1 low, 2 medium, 3 high.
int priority_number(Priority priority);

}  // namespace tavrin
