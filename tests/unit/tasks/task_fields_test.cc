/*
 * Table-driven tests for the task field checks: each row passes through expect_text_check, which
 * compares either the cleaned text or the error message that check_title, check_due_date or
 * check_due_time returns. The title cases show that blanks are trimmed before counting and that
 * the limit counts characters, not bytes. The date and time cases cover calendar rules and an
 * exact layout, with no trimming. check_estimate returns a number, so its cases are checked
 * directly.
 */
#include "tasks/task_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "unit/text_check_case.h"

namespace tavrin {
namespace {

using Case = testing::TextCheckCase;

TEST(CheckTitle, TrimsAndAllowsOneTo255Characters) {
  const std::string letters(255, 't');
  std::string wide;
  // Each repetition is a four-byte sequence, so `wide` is 1020 bytes but 255 characters. It passes
  // only if the limit counts scalars.
  for (int i = 0; i < 255; ++i) wide += "\xF0\x9F\x98\x80";
  const Case cases[] = {
      {"255 characters", letters, true, letters},
      {"256 characters", letters + "t", false, "--title can be at most 255 characters"},
      {"255 letters with blanks around", " \t" + letters + "\xE2\x80\x83\n", true, letters},
      {"four-byte characters count once each", wide, true, wide},
      {"256 four-byte characters", wide + "\xF0\x9F\x98\x80", false,
       "--title can be at most 255 characters"},
      {"blanks only", "  \xC2\xA0 ", false, "--title cannot be empty"},
      {"empty", "", false, "--title cannot be empty"},
  };
  for (const Case& c : cases) {
    // Labels any failure with the row's name, since every row runs through the same assertion.
    SCOPED_TRACE(c.name);
    testing::expect_text_check(check_title(c.input), c);
  }
}

TEST(CheckDueDate, AcceptsRealGregorianDatesOnly) {
  // Year 2000 and year 0000 are divisible by 400, so both are leap years. 0001-01-01 and
  // 9999-12-31 are the range ends.
  const char* const valid[] = {"2024-02-29", "2000-02-29", "0000-02-29", "9999-12-31",
                               "0001-01-01", "2023-04-30", "2023-01-31"};
  for (const char* date : valid) {
    SCOPED_TRACE(date);
    testing::expect_text_check(check_due_date(date), {date, date, true, date});
  }
  // 2023 is not a leap year, and 1900 is a century not divisible by 400. Leading or trailing
  // blanks fail here, unlike in titles, so the date is not trimmed.
  const char* const invalid[] = {"2023-02-29",       "1900-02-29",  "2024-04-31",  "2024-13-01",
                                 "2024-00-10",       "2024-01-00",  "2024-2-29",   "24-02-29",
                                 "+2024-02-29",      " 2024-02-29", "2024-02-29 ", "2024/02/29",
                                 "2024-02-29T10:00", "2024-02-2a",  "2024-02--9",  "",
                                 "20240229"};
  for (const char* date : invalid) {
    SCOPED_TRACE(date);
    // The message repeats the raw input, so the empty input yields two spaces after "--due".
    testing::expect_text_check(check_due_date(date), {date, date, false,
                                                      "--due " + std::string(date) +
                                                          " is not a date of the form YYYY-MM-DD"});
  }
}

TEST(CheckDueTime, AcceptsHoursAndMinutesAndAddsSeconds) {
  // Accepted input comes back with ":00" appended. Hours run 00 to 23, and each part must be
  // exactly two digits.
  const Case cases[] = {
      {"midnight", "00:00", true, "00:00:00"},
      {"last minute", "23:59", true, "23:59:00"},
      {"24:00", "24:00", false, "--time 24:00 is not a time of the form HH:MM"},
      {"minute 60", "12:60", false, "--time 12:60 is not a time of the form HH:MM"},
      {"one-digit hour", "7:30", false, "--time 7:30 is not a time of the form HH:MM"},
      {"with seconds", "07:30:00", false, "--time 07:30:00 is not a time of the form HH:MM"},
      {"other separator", "07.30", false, "--time 07.30 is not a time of the form HH:MM"},
      {"sign", "+7:30", false, "--time +7:30 is not a time of the form HH:MM"},
      {"empty", "", false, "--time  is not a time of the form HH:MM"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::expect_text_check(check_due_time(c.input), c);
  }
}

// 10080 minutes is 7 × 24 × 60, exactly one week.
TEST(CheckEstimate, AllowsOneMinuteToOneWeek) {
  EXPECT_EQ(*check_estimate(1), 1u);
  EXPECT_EQ(*check_estimate(10080), 10080u);
  EXPECT_EQ(check_estimate(0).error().message, "--estimate is in minutes and must be at least 1");
  EXPECT_EQ(check_estimate(10081).error().message,
            "--estimate is longer than a week; split the task");
  // 4294967295 is the largest 32-bit unsigned value. It still gets the week message rather than
  // wrapping to a small value.
  EXPECT_EQ(check_estimate(4294967295u).error().message,
            "--estimate is longer than a week; split the task");
}

}  // namespace
}  // namespace tavrin
