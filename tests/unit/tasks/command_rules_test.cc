// Rules that hold alike for every command of a kind, list and task commands
// together: naming a list that does not exist, and asking before deleting.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lists/list_commands.h"
#include "tasks/task_commands.h"
#include "unit/lists/scripted_requester.h"

namespace tavrin {
namespace {

using testing::array_of;
using testing::list_object;
using testing::object_of;
using testing::ScriptedConsent;
using testing::ScriptedRequester;
using Requests = std::vector<std::string>;

// items hands over the answer's text; here only whether and how it fails matters.
Result<JsonValue> failure_of(Result<PrintableJson> result) {
  // A failed command keeps its error as it was, so the shared checks can compare the message.
  if (!result) return std::move(result).error();
  // Any success collapses to an empty JsonValue; every row using this expects failure anyway.
  return JsonValue();
}

TEST(EveryCommandNamingAList, ReportsAnUnknownOneAfterReadingOnlyTheDirectory) {
  struct Case {
    const char* name;
    std::function<Result<JsonValue>(ScriptedRequester&, const DeletionConsent&)> run;
  };
  // Each row names the missing list "Nope", while the directory holds only Groceries (12) and Work
  // (30). delete-list runs with no terminal and no --yes, and edit carries an empty title. A row
  // therefore passes only if the unknown list is reported before the refusal to delete or the
  // field check.
  const Case cases[] = {
      {"create-list --parent",
       [](ScriptedRequester& api, const DeletionConsent&) {
         CreateList command{.name = "New", .color = std::nullopt, .parent = "Nope"};
         return run_create_list(api, command);
       }},
      {"rename-list",
       [](ScriptedRequester& api, const DeletionConsent&) {
         return run_rename_list(api, {.list = "Nope", .name = "New"});
       }},
      {"delete-list, before needing --yes",
       [](ScriptedRequester& api, const DeletionConsent& consent) {
         return run_delete_list(api, {.list = "Nope"}, consent);
       }},
      {"items --list",
       [](ScriptedRequester& api, const DeletionConsent&) {
         return failure_of(run_items(api, {.list = "Nope"}));
       }},
      {"add --list",
       [](ScriptedRequester& api, const DeletionConsent&) {
         Add command;
         command.title = "Milk";
         command.list = "Nope";
         return run_add(api, command);
       }},
      {"edit --list, before checking the other fields",
       [](ScriptedRequester& api, const DeletionConsent&) {
         Edit command;
         command.id = 5;
         command.title = "";
         command.list = "Nope";
         return run_edit(api, command);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRequester api;
    api.answer(HttpMethod::kGet, "categories/",
               array_of({list_object(12, "Groceries"), list_object(30, "Work")}));
    // Consent off a terminal with a ready yes, so a command that got as far as deleting would
    // refuse for lack of --yes.
    ScriptedConsent consent(/*terminal=*/false, /*answer=*/true);
    Result<JsonValue> result = c.run(api, consent.consent());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "no list is called \"Nope\" (run `tavrin-cli lists`)");
    // Only the directory is read: no command goes on to fetch, create, change or delete anything
    // once the name fails to resolve.
    EXPECT_EQ(api.requests(), Requests{"GET categories/"});
  }
}

// A command that deletes, with the service it deletes from.
struct DeletingCommand {
  const char* name;
  // Scripts the requester's answers before run is called; run gets --yes as a flag and the consent
  // to ask through.
  std::function<void(ScriptedRequester&)> prepare;
  std::function<Result<JsonValue>(ScriptedRequester&, bool yes, const DeletionConsent&)> run;
  // The exact prompt expected on a terminal without --yes.
  std::string question;
  Requests with_yes;   // everything --yes sends
  Requests asking;     // what is read before the question
  Requests deleting;   // what a yes to the question sends then
  Requests in_script;  // what is sent before the refusal without --yes
};

std::vector<DeletingCommand> deleting_commands() {
  return {
      {"delete-list",
       [](ScriptedRequester& api) {
         api.answer(HttpMethod::kGet, "categories/", array_of({list_object(12, "Groceries")}));
         api.answer(HttpMethod::kGet, "categories/12/",
                    object_of({{"id", 12}, {"name", "Groceries"}, {"todo_count", 3}}));
         api.answer(HttpMethod::kDelete, "categories/12/", JsonValue(nullptr));
       },
       [](ScriptedRequester& api, bool yes, const DeletionConsent& consent) {
         return run_delete_list(api, {.list = "Groceries", .yes = yes}, consent);
       },
       "Delete the list \"Groceries\"? Its 3 task(s) are kept without a list.",
       {"GET categories/", "GET categories/12/", "DELETE categories/12/"},
       {"GET categories/", "GET categories/12/"},
       {"DELETE categories/12/"},
       {"GET categories/"}},
      {"delete",
       [](ScriptedRequester& api) {
         api.answer(HttpMethod::kGet, "todos/4/", object_of({{"id", 4}, {"title", "Milk"}}));
         api.answer(HttpMethod::kDelete, "todos/4/", JsonValue(nullptr));
         api.answer(HttpMethod::kDelete, "todos/9/", JsonValue(nullptr));
       },
       [](ScriptedRequester& api, bool yes, const DeletionConsent& consent) {
         return run_delete(api, {.ids = {4, 9}, .yes = yes}, consent);
       },
       "Delete \"Milk\", \"#9\"? This cannot be undone.",
       {"DELETE todos/4/", "DELETE todos/9/"},
       {"GET todos/4/", "GET todos/9/"},
       {"DELETE todos/4/", "DELETE todos/9/"},
       {}},
  };
}

// Appends second after a copy of first, keeping order, to build the ask-then-delete sequence.
Requests joined(Requests first, const Requests& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(EveryDeletingCommand, AsksOnATerminalAndNeedsYesElsewhere) {
  struct Situation {
    const char* name;
    bool yes;
    bool terminal;
    bool answer;
  };
  // --yes is paired with a terminal that would answer no, showing that --yes skips the question
  // altogether.
  const Situation situations[] = {
      {"--yes deletes without asking or reading", true, true, false},
      {"yes on a terminal deletes", false, true, true},
      {"no on a terminal keeps everything", false, true, false},
      {"in a script without --yes refuses", false, false, true},
  };
  for (const DeletingCommand& command : deleting_commands()) {
    for (const Situation& s : situations) {
      SCOPED_TRACE(std::string(command.name) + ": " + s.name);
      ScriptedRequester api;
      command.prepare(api);
      ScriptedConsent consent(s.terminal, s.answer);
      Result<JsonValue> result = command.run(api, s.yes, consent.consent());

      // A question is put only on a terminal and only without --yes.
      const bool asked = !s.yes && s.terminal;
      EXPECT_EQ(consent.questions(), asked ? Requests{command.question} : Requests{});
      // Starts from the refusal in a script, then lets --yes or a question override it; asked
      // excludes yes, so at most one override applies. For example, delete-list answered yes
      // expects GET categories/, GET categories/12/, DELETE categories/12/.
      Requests expected = command.in_script;
      if (s.yes) expected = command.with_yes;
      if (asked) expected = s.answer ? joined(command.asking, command.deleting) : command.asking;
      EXPECT_EQ(api.requests(), expected);
      // Success comes only from --yes or a yes to the question; every other situation ends with
      // one of the two messages below.
      if (s.yes || (asked && s.answer)) {
        EXPECT_TRUE(result.ok()) << result.error().message;
      } else {
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message,
                  asked ? "not deleted"
                        : "deleting cannot be undone: pass --yes, or run it on a terminal to be "
                          "asked");
      }
    }
  }
}

}  // namespace
}  // namespace tavrin
