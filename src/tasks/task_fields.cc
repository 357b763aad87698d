/*
 * Checks and normalises task field values from the command line; each check returns the value to
 * send or a CliError naming the option. Dates and times are first matched against a shape of
 * digits and separators, then their numbers are range-checked.
 */
#include "tasks/task_fields.h"

#include "base/field_text.h"

namespace tavrin {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of the ASCII digits text[at, at + count).
int digits_value(std::string_view text, std::size_t at, std::size_t count) {
  int value = 0;
  // Callers match has_shape first, so every byte here is a digit and four digits fit easily in an
  // int.
  for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// True when every byte but those at the given separator positions is a digit
// and each separator is in place.
bool has_shape(std::string_view text, std::string_view shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '9' in the shape stands for any digit; every other shape byte must match exactly.
    if (shape[i] == '9' ? !is_digit(text[i]) : text[i] != shape[i]) return false;
  }
  return true;
}

// For example, 1900 is not a leap year and 2000 is.
bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && is_leap_year(year)) return 29;
  // month must be 1 to 12; check_due_date ensures this before calling.
  return kDays[month - 1];
}

}  // namespace

Result<std::string> check_title(std::string_view title) {
  return check_field_text(title, "--title", kMaxTitleCharacters);
}

Result<std::string> check_due_date(std::string_view due) {
  const CliError refused("--due " + std::string(due) + " is not a date of the form YYYY-MM-DD");
  if (!has_shape(due, "9999-99-99")) return refused;
  const int year = digits_value(due, 0, 4);
  const int month = digits_value(due, 5, 2);
  const int day = digits_value(due, 8, 2);
  if (month < 1 || month > 12) return refused;
  // "2023-02-29" passes the shape and month checks but fails here, because February 2023 has 28
  // days.
  if (day < 1 || day > days_in_month(year, month)) return refused;
  return std::string(due);
}

Result<std::string> check_due_time(std::string_view time) {
  const bool valid =
      has_shape(time, "99:99") && digits_value(time, 0, 2) <= 23 && digits_value(time, 3, 2) <= 59;
  if (!valid) return CliError("--time " + std::string(time) + " is not a time of the form HH:MM");
  // Seconds are appended, so "09:30" becomes "09:30:00".
  return std::string(time) + ":00";
}

Result<std::uint32_t> check_estimate(std::uint32_t minutes) {
  if (minutes == 0) return CliError("--estimate is in minutes and must be at least 1");
  if (minutes > kMaxEstimateMinutes) {
    return CliError("--estimate is longer than a week; split the task");
  }
  return minutes;
}

int priority_number(Priority priority) {
  switch (priority) {
    case Priority::kLow:
      return 1;
    case Priority::kMedium:
      return 2;
    case Priority::kHigh:
      return 3;
  }
  // Reached only for a value outside the three enumerators, which maps to medium.
  return 2;
}

}  // namespace tavrin
