#include <gtest/gtest.h>

#include <string>

#include "unit/dev_server/service_call.h"

namespace tavrin::dev {
namespace {

TEST(ApiAccess, TokenIsCheckedInEitherFormOnTheApiAndBearerOnlyOnTheAccount) {
  struct Case {
    const char* name;
    std::string target;
    std::string authorization;
    int status;
    std::string detail;  // of a refusal
  };
  const Case cases[] = {
      {"bearer", "/api/todos/", "Bearer dev-token", 200, ""},
      {"personal access token form", "/api/categories/", "Token dev-token", 200, ""},
      {"scheme in any case", "/api/todos/", "bearer dev-token", 200, ""},
      {"no header", "/api/todos/", "", 401, "Authentication credentials were not provided."},
      {"other scheme", "/api/todos/", "Basic ZGV2", 401,
       "Authentication credentials were not provided."},
      {"scheme without token", "/api/todos/", "Bearer", 401,
       "Invalid token header. No credentials provided."},
      {"token with a blank", "/api/todos/", "Bearer dev token", 401,
       "Invalid token header. Token string should not contain spaces."},
      {"unknown token", "/api/todos/", "Bearer other", 401, "Invalid token."},
      {"account in bearer form", "/api/whoami/", "Bearer dev-token", 200, ""},
      {"account refuses the other form", "/api/whoami/", "Token dev-token", 401,
       "Authentication credentials were not provided."},
  };
  Service service = service_with_token();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = call(service, "GET", c.target, "", c.authorization);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (c.status == 401) {
      const JsonValue body = json_of(reply);
      ASSERT_TRUE(body.find("detail") != nullptr) << reply.body;
      EXPECT_EQ(body.find("detail")->as_string(), c.detail);
      EXPECT_EQ(body.as_object().size(), 1u);
    }
  }
}

TEST(ApiAccess, UnknownAddressesAndMethodsAreRefused) {
  struct Case {
    const char* name;
    std::string method;
    std::string target;
    int status;
    std::string body;
  };
  const Case cases[] = {
      {"unknown path", "GET", "/api/notes/", 404, R"({"detail":"Not found."})"},
      {"no final slash", "GET", "/api/todos/1", 404, R"({"detail":"Not found."})"},
      {"id that is not a number", "GET", "/api/todos/abc/", 404, R"({"detail":"Not found."})"},
      {"unknown task", "GET", "/api/todos/99/", 404, R"({"detail":"Not found."})"},
      {"unknown list", "DELETE", "/api/categories/99/", 404, R"({"detail":"Not found."})"},
      {"outside the api", "GET", "/todos/", 404, R"({"detail":"Not found."})"},
      {"put on the collection", "PUT", "/api/todos/", 405,
       R"({"detail":"Method \"PUT\" not allowed."})"},
      {"post on a task", "POST", "/api/todos/1/", 405,
       R"({"detail":"Method \"POST\" not allowed."})"},
  };
  Service service = service_with_token();
  service.store().add_task({.title = "One"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = call(service, c.method, c.target);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.body);
  }
}

TEST(ApiAccess, BodiesMustBeJsonObjects) {
  struct Case {
    const char* name;
    std::string body;
    std::string content_type;
    int status;
    std::string answer;
  };
  const Case cases[] = {
      {"not JSON", "{title", "application/json", 400,
       R"({"detail":"JSON parse error - the body is not valid JSON."})"},
      {"an array", "[1]", "application/json", 400,
       R"({"non_field_errors":["Invalid data. Expected a dictionary, but got list."]})"},
      {"other media type", "title=x", "application/x-www-form-urlencoded", 415,
       R"({"detail":"Unsupported media type \"application/x-www-form-urlencoded\" in request."})"},
      {"empty body reads as no fields", "", "", 400, R"({"title":["This field is required."]})"},
      {"media type with charset", R"({"title":"x"})", "application/json; charset=utf-8", 201, ""},
  };
  Service service = service_with_token();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply =
        call(service, "POST", "/api/todos/", c.body, "Bearer dev-token", c.content_type);
    EXPECT_EQ(reply.status, c.status) << reply.body;
    if (!c.answer.empty()) {
      EXPECT_EQ(reply.body, c.answer);
    }
  }
}

}  // namespace
}  // namespace tavrin::dev
