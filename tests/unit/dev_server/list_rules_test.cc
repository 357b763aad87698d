#include <gtest/gtest.h>

#include <string>

#include "unit/dev_server/service_call.h"

namespace tavrin::dev {
namespace {

TEST(ListRules, CreationChecksNameColourAndParent) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    std::string answer;  // compared when not empty
  };
  const Case cases[] = {
      {"no name", R"({"color":"#aabbcc"})", 400, R"({"name":["This field is required."]})"},
      {"blank name", R"({"name":" "})", 400, R"({"name":["This field may not be blank."]})"},
      {"name too long", R"({"name":")" + std::string(61, 'n') + R"("})", 400,
       R"({"name":["Ensure this field has no more than 60 characters."]})"},
      {"short colour", R"({"name":"A","color":"#abc"})", 400,
       R"({"color":["Enter a valid colour of the form #rrggbb."]})"},
      {"unknown parent", R"({"name":"A","parent":7})", 400,
       R"({"parent":["Invalid pk \"7\" - object does not exist."]})"},
      {"upper-case colour kept in lower case", R"({"name":"A","color":"#A1B2C3"})", 201, ""},
  };
  Service service = service_with_token();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = call(service, "POST", "/api/categories/", c.body);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (!c.answer.empty()) {
      EXPECT_EQ(reply.body, c.answer);
    }
  }
  const JsonValue created = *service.store().list_object(1);
  EXPECT_EQ(created.find("color")->as_string(), "#a1b2c3");
  EXPECT_TRUE(created.find("parent")->is_null());
  EXPECT_EQ(created.find("todo_count")->as_unsigned(), 0u);
}

TEST(ListRules, ListCannotMoveIntoItselfOrItsNestedLists) {
  Service service = service_with_token();
  TodoStore& store = service.store();
  const auto work = store.add_list({.name = "Work"});
  const auto launch = store.add_list({.name = "Launch", .parent = work});
  const auto home = store.add_list({.name = "Home"});
  const std::string work_path = "/api/categories/" + std::to_string(work) + "/";
  for (const auto parent : {work, launch}) {
    SCOPED_TRACE(parent);
    const Reply reply =
        call(service, "PATCH", work_path, R"({"parent":)" + std::to_string(parent) + "}");
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(reply.body,
              R"({"parent":["A list cannot be nested in itself or in a list nested in it."]})");
  }
  const Reply moved = call(service, "PATCH", work_path,
                           R"({"parent":)" + std::to_string(home) + R"(,"name":"Job"})");
  ASSERT_EQ(moved.status, 200) << moved.body;
  EXPECT_EQ(json_of(moved).find("name")->as_string(), "Job");
  EXPECT_EQ(json_of(moved).find("parent")->as_unsigned(), home);
}

TEST(ListRules, DeletingAListKeepsItsTasksAndLiftsItsNestedLists) {
  Service service = service_with_token();
  TodoStore& store = service.store();
  const auto work = store.add_list({.name = "Work"});
  const auto launch = store.add_list({.name = "Launch", .parent = work});
  const auto report = store.add_task({.title = "Report", .category = work});
  const auto plan = store.add_task({.title = "Plan", .category = launch});
  EXPECT_EQ(store.list_object(work)->find("todo_count")->as_unsigned(), 1u);

  const Reply reply = call(service, "DELETE", "/api/categories/" + std::to_string(work) + "/");
  EXPECT_EQ(reply.status, 204);
  EXPECT_EQ(reply.body, "");
  EXPECT_EQ(reply.content_type, "");
  EXPECT_FALSE(store.list_object(work));
  EXPECT_TRUE(store.list_object(launch)->find("parent")->is_null());
  EXPECT_TRUE(store.task_object(report)->find("category")->is_null());
  EXPECT_EQ(store.task_object(plan)->find("category")->as_unsigned(), launch);
  EXPECT_EQ(json_of(call(service, "GET", "/api/categories/")).as_array().size(), 1u);
}

}  // namespace
}  // namespace tavrin::dev
