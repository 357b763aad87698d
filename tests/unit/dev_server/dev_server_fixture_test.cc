#include "dev_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace tavrin::dev {
namespace {

class DevServerFixtureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.start());
    server_.add_token("dev-token");
  }

  httplib::Result get(const std::string& target) {
    httplib::Client client(server_.site_base());
    client.set_read_timeout(5);
    return client.Get(target.c_str(), {{"Authorization", "Bearer dev-token"}});
  }

  DevServer server_;
};

TEST_F(DevServerFixtureTest, ListensOnLoopbackAndAnswersAsTheService) {
  EXPECT_GT(server_.port(), 0);
  EXPECT_EQ(server_.api_base(), "http://127.0.0.1:" + std::to_string(server_.port()) + "/api");
  server_.add_list({.name = "Groceries"});
  const auto result = get("/api/categories/");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 200);
  EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
  EXPECT_NE(result->body.find("\"name\":\"Groceries\""), std::string::npos) << result->body;
}

TEST_F(DevServerFixtureTest, ScriptedAnswersServeTheirTurnsThenTheServiceAnswersAgain) {
  server_.script("GET", "/api/todos/", ScriptedAnswer::json(503, R"({"detail":"busy"})"), 2);
  server_.script("GET", "/api/todos/?completed=true", ScriptedAnswer::text(200, "done"));
  server_.script("DELETE", "/api/todos/", ScriptedAnswer::json(500, "{}"));

  struct Step {
    std::string target;
    int status;
    std::string body;
  };
  const Step steps[] = {
      {"/api/todos/", 503, R"({"detail":"busy"})"},
      {"/api/todos/?completed=false", 503, R"({"detail":"busy"})"},  // the path alone matches
      {"/api/todos/?completed=true", 200, "done"},                   // so does the whole target
      {"/api/todos/", 200, "[]"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.target);
    const auto result = get(step.target);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, step.status);
    EXPECT_EQ(result->body, step.body);
  }
  server_.clear_scripts();
  httplib::Client client(server_.site_base());
  const auto deleted = client.Delete("/api/todos/", {{"Authorization", "Bearer dev-token"}});
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->status, 405);
}

TEST_F(DevServerFixtureTest, RecordsEveryRequestAsSent) {
  server_.script("*", "/anywhere/", ScriptedAnswer::no_answer());
  httplib::Client client(server_.site_base());
  const auto posted = client.Post("/api/todos/?x=1", {{"Authorization", "Token dev-token"}},
                                  R"({"title":"Milk"})", "application/json");
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 201);
  EXPECT_FALSE(client.Get("/anywhere/")) << "a dropped connection gives no answer";

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].target, "/api/todos/?x=1");
  EXPECT_EQ(requests[0].path(), "/api/todos/");
  EXPECT_EQ(requests[0].query(), "x=1");
  EXPECT_EQ(requests[0].body, R"({"title":"Milk"})");
  EXPECT_EQ(requests[0].header("authorization"), "Token dev-token");
  EXPECT_EQ(requests[0].header("CONTENT-TYPE"), "application/json");
  EXPECT_EQ(requests[0].header("REMOTE_ADDR"), std::nullopt);
  EXPECT_EQ(requests[1].target, "/anywhere/");
  EXPECT_EQ(server_.task(1)->find("title")->as_string(), "Milk");

  server_.clear_requests();
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace tavrin::dev
