/*
 * Tests delete_tasks and set_completed, which send one request per id and report progress to a
 * PerIdObserver. The observer hears started once with the kind of work and the id count, then
 * sending before each request with how many were already sent, and finished at the end.
 * stop_requested is consulted before each send, and a stop ends the run with an interruption error
 * that lists the entries so far.
 */
#include "tasks/per_id_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit/lists/scripted_requester.h"

namespace tavrin {
namespace {

using testing::array_of;
using testing::object_of;
using testing::ScriptedRequester;
using Requests = std::vector<std::string>;

// Keeps what it was told, and asks to stop once `stop_after` requests were sent.
class RecordingObserver final : public PerIdObserver {
 public:
  explicit RecordingObserver(std::size_t stop_after) : stop_after_(stop_after) {}

  // The work kind is recorded as its integer value; these tests see 1 for set_completed and 2 for
  // delete_tasks.
  void started(PerIdWork work, std::size_t total) override {
    events.push_back("started " + std::to_string(static_cast<int>(work)) + " of " +
                     std::to_string(total));
  }
  void sending(std::size_t done) override {
    events.push_back("sending after " + std::to_string(done));
    ++sent_;
  }
  // Consulted before each send, so stop_after 0 stops before the first request and stop_after 2
  // stops after the second.
  bool stop_requested() override { return sent_ >= stop_after_; }
  void finished() override { events.push_back("finished"); }

  std::vector<std::string> events;

 private:
  std::size_t stop_after_;
  std::size_t sent_ = 0;
};

class PerIdRequestsTest : public ::testing::Test {
 protected:
  PerIdRequestsTest() {
    api.answer(HttpMethod::kPatch, "todos/3/", object_of({{"title", "Milk"}}));
    api.answer(HttpMethod::kDelete, "todos/3/", JsonValue(nullptr));
    api.answer(HttpMethod::kDelete, "todos/5/", JsonValue(nullptr));
  }

  ScriptedRequester api;
};

TEST_F(PerIdRequestsTest, AStopSendsNothingMoreAndNamesTheIdsDone) {
  struct Case {
    const char* name;
    std::size_t stop_after;
    bool deleting;
    Requests requests;
    std::string message;
  };
  const Case cases[] = {
      {"check stopped after two, one of them refused",
       2,
       false,
       {"PATCH todos/3/", "PATCH todos/9/"},
       "interrupted after 2 of 4: [{\"completed\":true,\"id\":3,\"title\":\"Milk\"},"
       "{\"error\":\"Tavrin returned 404: Not found.\",\"id\":9}]"},
      {"delete stopped after one",
       1,
       true,
       {"DELETE todos/3/"},
       "interrupted after 1 of 4: [{\"deleted\":true,\"id\":3}]"},
      {"stopped before the first request", 0, true, {}, "interrupted after 0 of 4: []"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy per row keeps each row's recorded requests apart from the others.
    ScriptedRequester scripted = api;
    RecordingObserver observer(c.stop_after);
    // Four ids with a repeat; every row stops by the second send, so 5 and the repeated 3 are
    // never sent.
    const std::vector<std::uint64_t> ids = {3, 9, 5, 3};
    Result<JsonValue> result = c.deleting ? delete_tasks(scripted, ids, observer)
                                          : set_completed(scripted, ids, true, observer);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, c.message);
    EXPECT_EQ(result.error().exit_status, kExitInterrupted);
    EXPECT_EQ(scripted.requests(), c.requests);
    // finished is heard even when the run is interrupted.
    EXPECT_EQ(observer.events.back(), "finished");
  }
}

TEST_F(PerIdRequestsTest, TheObserverHearsOfEveryRequestBetweenStartAndFinish) {
  RecordingObserver observer(/*stop_after=*/99);
  Result<JsonValue> result = delete_tasks(api, {3, 5, 3}, observer);
  ASSERT_TRUE(result.ok()) << result.error().message;
  EXPECT_EQ(*result, array_of({object_of({{"deleted", true}, {"id", 3}}),
                               object_of({{"deleted", true}, {"id", 5}}),
                               object_of({{"deleted", true}, {"id", 3}})}));
  // Each sending event carries the count done before it: 0, 1 and 2 for three ids, with the
  // repeated 3 sent again.
  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"started 2 of 3", "sending after 0", "sending after 1",
                                      "sending after 2", "finished"}));
}

TEST_F(PerIdRequestsTest, AStopAfterTheLastRequestChangesNothing) {
  RecordingObserver observer(/*stop_after=*/2);
  // stop_after 2 becomes true only after both requests went out, so there is nothing left to stop.
  // The ordinary refusal for id 9 is returned, with exit status 1.
  Result<JsonValue> result = set_completed(api, {3, 9}, false, observer);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().exit_status, 1);
  EXPECT_EQ(result.error().message.rfind("1 of 2 refused: ", 0), 0u) << result.error().message;
  EXPECT_EQ(observer.events.front(), "started 1 of 2");
}

}  // namespace
}  // namespace tavrin
