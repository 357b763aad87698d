/*
 * Tests how task options become request bodies. add_body builds a create body from Add plus an
 * already resolved list id, edit_body builds a patch body from EditChanges, and edit_changes turns
 * Edit options into those changes. Both builders check fields in a fixed order and report only the
 * first problem. On success a body holds only the fields given, with the title trimmed, priorities
 * as numbers and times with seconds appended.
 */
#include "tasks/task_bodies.h"

#include <gtest/gtest.h>

#include <string>

#include "unit/lists/scripted_requester.h"

namespace tavrin {
namespace {

using testing::object_of;

// Only the title is set; every other option stays unset.
Add add_options(std::string title) {
  Add add;
  add.title = std::move(title);
  return add;
}

TEST(AddBody, SendsTheGivenFieldsChecked) {
  Add all = add_options("  Milk ");
  // The list name is not looked at: the category comes only from the second argument, 12 here.
  all.list = "ignored: the caller resolves it";
  // Empty notes are still sent, as an empty string.
  all.notes = "";
  all.priority = Priority::kHigh;
  all.due = "2024-02-29";
  all.time = "07:05";
  // 10080 minutes is exactly a week, the largest estimate accepted; 10081 is refused below.
  all.estimate = 10080;
  Result<JsonValue> body = add_body(all, 12);
  ASSERT_TRUE(body.ok()) << body.error().message;
  EXPECT_EQ(*body, object_of({{"category", 12},
                              {"due_date", "2024-02-29"},
                              {"due_time", "07:05:00"},
                              {"estimated_minutes", 10080},
                              {"notes", ""},
                              {"priority", 3},
                              {"title", "Milk"}}));

  // With no list id and no other options, the body is just the title.
  Result<JsonValue> title_only = add_body(add_options("Milk"), std::nullopt);
  ASSERT_TRUE(title_only.ok());
  EXPECT_EQ(*title_only, object_of({{"title", "Milk"}}));
}

TEST(AddBody, SendsPrioritiesAsNumbers) {
  const std::pair<Priority, int> priorities[] = {
      {Priority::kLow, 1}, {Priority::kMedium, 2}, {Priority::kHigh, 3}};
  for (const auto& [priority, number] : priorities) {
    SCOPED_TRACE(number);
    Add add = add_options("Milk");
    add.priority = priority;
    EXPECT_EQ(*add_body(add, std::nullopt), object_of({{"priority", number}, {"title", "Milk"}}));
  }
}

TEST(AddBody, ReportsTheFirstFieldErrorInTheirOrder) {
  struct Case {
    const char* name;
    Add options;
    const char* message;
  };
  auto with = [](std::string title, std::optional<std::string> due, std::optional<std::string> time,
                 std::optional<std::uint32_t> estimate) {
    Add add = add_options(std::move(title));
    add.due = std::move(due);
    add.time = std::move(time);
    add.estimate = estimate;
    return add;
  };
  // The order is --time without --due, then empty title, date, time and estimate; each row also
  // breaks a later rule to show the earlier one wins. A blank title counts as empty, 2023-02-29 is
  // refused while 2024-02-29 passes, and 24:00 is not a valid HH:MM.
  const Case cases[] = {
      {"time without due comes before an empty title", with(" ", {}, "07:00", 0),
       "--time needs --due"},
      {"title before date", with("", "2023-02-29", {}, {}), "--title cannot be empty"},
      {"date before time", with("Milk", "2023-02-29", "24:00", {}),
       "--due 2023-02-29 is not a date of the form YYYY-MM-DD"},
      {"time before estimate", with("Milk", "2024-01-01", "24:00", 0),
       "--time 24:00 is not a time of the form HH:MM"},
      {"estimate zero", with("Milk", {}, {}, 0), "--estimate is in minutes and must be at least 1"},
      {"estimate above a week", with("Milk", {}, {}, 10081),
       "--estimate is longer than a week; split the task"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<JsonValue> body = add_body(c.options, std::nullopt);
    ASSERT_FALSE(body.ok());
    EXPECT_EQ(body.error().message, c.message);
  }
}

TEST(EditBody, SendsOnlyTheChangedFieldsWithClearedOnesAsNull) {
  struct Case {
    const char* name;
    EditChanges changes;
    JsonValue expected;
  };
  auto changes = [](auto fill) {
    EditChanges c;
    fill(c);
    return c;
  };
  // Cleared sends null and Unchanged leaves the field out. An empty notes string is sent as is,
  // and a time may change without a date, unlike in add_body.
  const Case cases[] = {
      {"no due alone", changes([](EditChanges& c) { c.due_date = Cleared{}; }),
       object_of({{"due_date", nullptr}})},
      {"time alone needs no date",
       changes([](EditChanges& c) { c.due_time = std::string("23:59"); }),
       object_of({{"due_time", "23:59:00"}})},
      {"empty notes clear the notes", changes([](EditChanges& c) { c.notes = ""; }),
       object_of({{"notes", ""}})},
      {"every field cleared", changes([](EditChanges& c) {
         c.category = Cleared{};
         c.due_date = Cleared{};
         c.due_time = Cleared{};
         c.estimate = Cleared{};
       }),
       object_of({{"category", nullptr},
                  {"due_date", nullptr},
                  {"due_time", nullptr},
                  {"estimated_minutes", nullptr}})},
      {"every field set", changes([](EditChanges& c) {
         c.title = " Bread ";
         c.notes = "rye";
         c.category = std::uint64_t{30};
         c.priority = Priority::kLow;
         c.due_date = std::string("2000-02-29");
         c.due_time = std::string("00:00");
         c.estimate = std::uint32_t{15};
       }),
       object_of({{"category", 30},
                  {"due_date", "2000-02-29"},
                  {"due_time", "00:00:00"},
                  {"estimated_minutes", 15},
                  {"notes", "rye"},
                  {"priority", 1},
                  {"title", "Bread"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<JsonValue> body = edit_body(c.changes);
    ASSERT_TRUE(body.ok()) << body.error().message;
    EXPECT_EQ(*body, c.expected);
  }
}

TEST(EditBody, ReportsTheFirstFieldErrorOrAnEmptyChange) {
  struct Case {
    const char* name;
    EditChanges changes;
    const char* message;
  };
  EditChanges title_and_date;
  title_and_date.title = " ";
  title_and_date.due_date = std::string("2024-04-31");
  EditChanges date_and_estimate;
  date_and_estimate.due_date = std::string("2024-04-31");
  date_and_estimate.estimate = std::uint32_t{0};
  EditChanges estimate;
  estimate.estimate = std::uint32_t{10081};
  // An EditChanges with nothing set gets its own message. Otherwise the title, date and estimate
  // are checked in that order, so the bad date 2024-04-31 is reported over an estimate of zero.
  const Case cases[] = {
      {"nothing to change", EditChanges{}, "edit needs at least one field to change"},
      {"title first", title_and_date, "--title cannot be empty"},
      {"date before estimate", date_and_estimate,
       "--due 2024-04-31 is not a date of the form YYYY-MM-DD"},
      {"estimate above a week", estimate, "--estimate is longer than a week; split the task"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<JsonValue> body = edit_body(c.changes);
    ASSERT_FALSE(body.ok());
    EXPECT_EQ(body.error().message, c.message);
  }
}

TEST(EditChangesFromOptions, ClearingFlagsClearAndValuesSet) {
  Edit edit;
  edit.id = 5;
  edit.no_list = true;
  edit.due = "2024-01-01";
  edit.no_time = true;
  edit.estimate = 30;
  // no_list and no_time become Cleared, given values pass through, and options left alone stay
  // Unchanged or empty.
  const EditChanges changes = edit_changes(edit);
  EXPECT_TRUE(std::holds_alternative<Cleared>(changes.category));
  EXPECT_EQ(std::get<std::string>(changes.due_date), "2024-01-01");
  EXPECT_TRUE(std::holds_alternative<Cleared>(changes.due_time));
  EXPECT_EQ(std::get<std::uint32_t>(changes.estimate), 30u);
  EXPECT_FALSE(changes.title.has_value());

  const EditChanges untouched = edit_changes(Edit{});
  EXPECT_TRUE(std::holds_alternative<Unchanged>(untouched.category));
  EXPECT_TRUE(std::holds_alternative<Unchanged>(untouched.due_date));
}

}  // namespace
}  // namespace tavrin
