#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/dev_server/service_call.h"

namespace tavrin::dev {
namespace {

// Joins the title of each task in a listing reply with commas, in reply order, so a whole filter
// result compares as one string; an empty listing gives an empty string. It assumes the body is an
// array of objects that each have a title.
std::string titles_of(const Reply& reply) {
  std::string titles;
  const JsonValue tasks = json_of(reply);
  for (const JsonValue& task : tasks.as_array()) {
    // The separator goes before every title but the first, so three tasks give
    // "Report,Plan,Dishes" with no trailing comma.
    if (!titles.empty()) titles += ",";
    titles += task.find("title")->as_string();
  }
  return titles;
}

TEST(TaskRules, CreationChecksEachFieldWithTheServiceMessages) {
  struct Case {
    const char* name;
    std::string body;
    std::string answer;
  };
  // This is 256 characters, one more than the limit in the expected message, so it is the shortest
  // title that must be refused.
  const std::string long_title(256, 'x');
  // Every row but the title rows also sends a valid title, so only the named field fails. The two
  // date rows differ in purpose: 2023 is not a leap year, so its 29 February is refused, while
  // 2024-02-29 is a real day, leaving due_time as the only fault. 10081 is one minute past the
  // 10080 bound. The last row shows that several faults are reported together in one object.
  const Case cases[] = {
      {"no title", R"({"notes":"x"})", R"({"title":["This field is required."]})"},
      {"blank title", R"({"title":"  \t"})", R"({"title":["This field may not be blank."]})"},
      {"title too long", R"({"title":")" + long_title + R"("})",
       R"({"title":["Ensure this field has no more than 255 characters."]})"},
      {"title not text", R"({"title":5})", R"({"title":["Not a valid string."]})"},
      {"unknown list", R"({"title":"x","category":99})",
       R"({"category":["Invalid pk \"99\" - object does not exist."]})"},
      {"list as text", R"({"title":"x","category":"1"})",
       R"({"category":["Incorrect type. Expected pk value, received str."]})"},
      {"priority out of range", R"({"title":"x","priority":5})",
       R"({"priority":["\"5\" is not a valid choice."]})"},
      {"no such day", R"({"title":"x","due_date":"2023-02-29"})",
       R"({"due_date":["Date has wrong format. Use one of these formats instead: YYYY-MM-DD."]})"},
      {"no such time", R"({"title":"x","due_date":"2024-02-29","due_time":"24:00"})",
       R"({"due_time":["Time has wrong format. Use one of these formats instead: hh:mm[:ss]."]})"},
      {"estimate zero", R"({"title":"x","estimated_minutes":0})",
       R"({"estimated_minutes":["Ensure this value is greater than or equal to 1."]})"},
      {"estimate above a week", R"({"title":"x","estimated_minutes":10081})",
       R"({"estimated_minutes":["Ensure this value is less than or equal to 10080."]})"},
      {"estimate not whole", R"({"title":"x","estimated_minutes":1.5})",
       R"({"estimated_minutes":["A valid integer is required."]})"},
      {"completed not a boolean", R"({"title":"x","completed":"yes"})",
       R"({"completed":["Must be a valid boolean."]})"},
      {"every fault at once", R"({"title":"","priority":0})",
       R"({"priority":["\"0\" is not a valid choice."],"title":["This field may not be blank."]})"},
  };
  // All rows share one service, so a row that wrongly stored a task would show up in the listing
  // check at the end.
  Service service = service_with_token();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = call(service, "POST", "/api/todos/", c.body);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, c.answer);
  }
  // None of the refused POSTs may have stored anything, so even the full-scope listing must be
  // empty.
  EXPECT_EQ(json_of(call(service, "GET", "/api/todos/?scope=all")), JsonValue::array());
}

TEST(TaskRules, CreatedTaskHasItsIdAndTheCleanedFields) {
  Service service = service_with_token();
  const auto list = service.store().add_list({.name = "Groceries"});
  // These are edge values that must still be accepted: 10080 is the inclusive upper bound for
  // minutes, 2024-02-29 exists, and the unknown key is dropped rather than refused.
  const Reply reply = call(service, "POST", "/api/todos/",
                           R"({"title":"  Milk ","category":)" + std::to_string(list) +
                               R"(,"priority":3,"due_date":"2024-02-29","due_time":"07:30",)"
                               R"("estimated_minutes":10080,"unknown":1})");
  ASSERT_EQ(reply.status, 201) << reply.body;
  const JsonValue task = json_of(reply);
  // The first task created in a fresh service gets id 1.
  EXPECT_EQ(task.find("id")->as_unsigned(), 1u);
  EXPECT_EQ(task.find("title")->as_string(), "Milk");
  EXPECT_EQ(task.find("category")->as_unsigned(), list);
  // A due_time sent as hh:mm comes back with seconds appended.
  EXPECT_EQ(task.find("due_time")->as_string(), "07:30:00");
  // Fields that were not sent take defaults: empty notes, not completed, and an empty reminders
  // array.
  EXPECT_EQ(task.find("notes")->as_string(), "");
  EXPECT_FALSE(task.find("completed")->as_bool());
  EXPECT_EQ(task.find("unknown"), nullptr);
  EXPECT_EQ(*task.find("reminders"), JsonValue::array());
  // Reading the task back must give exactly the object the create reply returned.
  EXPECT_EQ(json_of(call(service, "GET", "/api/todos/1/")), task);
  EXPECT_EQ(json_of(call(service, "GET", "/api/categories/1/")).find("todo_count")->as_unsigned(),
            1u);
}

TEST(TaskRules, ChangesTouchOnlyTheFieldsSentAndRefusalsChangeNothing) {
  Service service = service_with_token();
  const auto list = service.store().add_list({.name = "Work"});
  // The task is seeded with notes and a due date so the later PATCH can show that unsent fields
  // survive.
  const auto id = service.store().add_task(
      {.title = "Report", .category = list, .notes = "Draft", .due_date = "2027-01-01"});
  const std::string path = "/api/todos/" + std::to_string(id) + "/";

  // The title is valid but priority 9 is not, so the whole request is refused and the stored title
  // must be unchanged; no part of the request is applied.
  const Reply refused = call(service, "PATCH", path, R"({"title":"New","priority":9})");
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(service.store().task_object(id)->find("title")->as_string(), "Report");

  // Sending null clears the category, while notes and due_date are not sent and must keep their
  // values.
  const Reply changed =
      call(service, "PATCH", path, R"({"category":null,"due_time":"18:05","completed":true})");
  ASSERT_EQ(changed.status, 200) << changed.body;
  const JsonValue task = json_of(changed);
  EXPECT_TRUE(task.find("category")->is_null());
  EXPECT_EQ(task.find("due_time")->as_string(), "18:05:00");
  EXPECT_TRUE(task.find("completed")->as_bool());
  EXPECT_EQ(task.find("notes")->as_string(), "Draft");
  EXPECT_EQ(task.find("due_date")->as_string(), "2027-01-01");

  // Once the task is deleted, reads and writes both get 404, and a PATCH whose body is not even
  // JSON still gets 404 rather than 400.
  EXPECT_EQ(call(service, "DELETE", path).status, 204);
  EXPECT_EQ(call(service, "GET", path).status, 404);
  EXPECT_EQ(call(service, "PATCH", path, "{not json").status, 404);
}

TEST(TaskRules, ListingFiltersAsTheAppDoes) {
  Service service = service_with_token();
  TodoStore& store = service.store();
  // Lists nest three deep under Work, so the Work filter is seen to reach Plan in Week 1, two
  // levels down.
  const auto work = store.add_list({.name = "Work"});
  const auto launch = store.add_list({.name = "Launch", .parent = work});
  const auto deep = store.add_list({.name = "Week 1", .parent = launch});
  const auto home = store.add_list({.name = "Home"});
  store.add_task({.title = "Report", .category = work});
  store.add_task({.title = "Plan", .category = deep, .completed = true});
  store.add_task({.title = "Dishes", .category = home});
  // Lunch and Review are shared. The cases show that the default listing leaves shared tasks out
  // and scope=all brings them in.
  store.add_task({.title = "Lunch", .shared = true});
  store.add_task({.title = "Review", .category = launch, .shared = true});

  struct Case {
    std::string query;
    std::string titles;
  };
  const std::string in_work = "category=" + std::to_string(work);
  // Titles come in the order the tasks were added. An empty completed value filters nothing, and
  // shared=1 alone gives only the shared tasks.
  const Case cases[] = {
      {"", "Report,Plan,Dishes"},
      {"?completed=false", "Report,Dishes"},
      {"?completed=true", "Plan"},
      {"?scope=all", "Report,Plan,Dishes,Lunch,Review"},
      {"?scope=all&shared=1", "Lunch,Review"},
      {"?shared=1", "Lunch,Review"},
      {"?" + in_work, "Report,Plan"},
      {"?" + in_work + "&scope=all", "Report,Plan,Review"},
      {"?" + in_work + "&completed=false&scope=all", "Report,Review"},
      {"?category=" + std::to_string(launch) + "&completed=true", "Plan"},
      {"?completed=", "Report,Plan,Dishes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Reply reply = call(service, "GET", "/api/todos/" + c.query);
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(titles_of(reply), c.titles);
  }
  // The single-task reply in the creation test carries reminders, but listings must omit that key.
  const JsonValue home_view = json_of(call(service, "GET", "/api/todos/"));
  for (const JsonValue& task : home_view.as_array()) {
    EXPECT_EQ(task.find("reminders"), nullptr) << "listings leave the details out";
  }
}

TEST(TaskRules, ListingRefusesFiltersItCannotApply) {
  struct Case {
    std::string query;
    std::string answer;
  };
  // A fresh service has no lists, so 99 is unknown, and a non-numeric category gets the same
  // choice message rather than a type message.
  const Case cases[] = {
      {"category=99",
       R"({"category":["Select a valid choice. 99 is not one of the available choices."]})"},
      {"category=abc",
       R"({"category":["Select a valid choice. abc is not one of the available choices."]})"},
      {"completed=maybe", R"({"completed":["Must be a valid boolean."]})"},
      {"scope=everything",
       R"({"scope":["Select a valid choice. everything is not one of the available choices."]})"},
  };
  Service service = service_with_token();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const Reply reply = call(service, "GET", "/api/todos/?" + c.query);
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body, c.answer);
  }
}

}  // namespace
}  // namespace tavrin::dev
