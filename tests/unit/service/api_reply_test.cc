/*
 * Tests how a server reply becomes a value or a message. decode_reply_body reads a blank body as
 * null and a body that is JSON in full, blanks around allowed, as that value. Anything else
 * becomes one string of the untrimmed text, with invalid UTF-8 replaced. api_reply gives the
 * decoded value for statuses 200 to 299 and a one-line message for every other status checked, 199
 * and 302 included. printable_api_reply must agree with it in outcome, message and printed form.
 */
#include "service/api_reply.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "json/json_writer.h"

namespace tavrin {
namespace {

struct DecodeCase {
  const char* name;
  std::string body;
  std::string compact;  // the decoded value as compact JSON
};

TEST(DecodeReplyBody, BlankIsNullJsonIsParsedAnythingElseIsTheWholeText) {
  const DecodeCase cases[] = {
      {"empty", "", "null"},
      {"blanks", " \r\n\t", "null"},
      {"empty array", "[]", "[]"},
      {"json with blanks around", "\n {\"a\": 1} \n", "{\"a\":1}"},
      {"not json", "OK", "\"OK\""},
      {"not json kept untrimmed", " OK\n", "\" OK\\n\""},
      {"json followed by more", "{} x", "\"{} x\""},
      {"invalid utf-8 replaced", "a\xff", "\"a\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing compact JSON checks kind and content at once: " OK\n" is no JSON, so it stays a
    // single string and prints with its line break escaped.
    EXPECT_EQ(write_compact_json(decode_reply_body(c.body)), c.compact);
  }
}

struct ReplyCase {
  const char* name;
  int status;
  std::string body;
  std::string message;  // empty when the reply succeeds
};

TEST(ApiReply, SummarisesRefusalsInOneLine) {
  // The cases set the message rules. A detail string is used alone. Otherwise each member whose
  // value is a string, or an array whose first item is a string, gives "key: text", in key order,
  // joined by "; ". With no such member, the whole body is printed as compact JSON, or null when
  // empty.
  const ReplyCase cases[] = {
      {"success", 200, "[]", ""},
      {"no content", 204, "", ""},
      {"success whatever the body says", 299, "{\"detail\":\"x\"}", ""},
      {"detail text", 404, "{\"detail\":\"Not found.\"}", "Tavrin returned 404: Not found."},
      {"field messages in key order, first only", 400,
       "{\"title\":[\"too long\"],\"due_date\":[\"bad date\",\"past\"]}",
       "Tavrin returned 400: due_date: bad date; title: too long"},
      {"detail that is a list", 400, "{\"detail\":[\"x\"]}", "Tavrin returned 400: detail: x"},
      {"plain string members", 409, "{\"b\":\"two\",\"a\":\"one\"}",
       "Tavrin returned 409: a: one; b: two"},
      {"members without text skipped", 400, "{\"a\":1,\"b\":[],\"c\":[2,\"x\"],\"d\":\"y\"}",
       "Tavrin returned 400: d: y"},
      {"number member only", 400, "{\"count\":3}", "Tavrin returned 400: {\"count\":3}"},
      {"array body", 400, "[1,2]", "Tavrin returned 400: [1,2]"},
      {"empty body", 502, "", "Tavrin returned 502: null"},
      {"body not json", 502, "Bad Gateway", "Tavrin returned 502: \"Bad Gateway\""},
      {"redirect not followed", 302, "", "Tavrin returned 302: null"},
      {"informational status", 199, "{}", "Tavrin returned 199: {}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = api_reply(c.status, c.body);
    // An empty expected message stands for success, so ok() must match it; the message is compared
    // only for a refusal.
    EXPECT_EQ(got.ok(), c.message.empty());
    if (!got.ok()) {
      EXPECT_EQ(got.error().message, c.message);
    }
  }
}

TEST(ApiReply, ReturnsTheValueOfASuccessfulReply) {
  const auto got = api_reply(201, "{\"id\":7,\"name\":\"Groceries\"}");
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(write_compact_json(*got), "{\"id\":7,\"name\":\"Groceries\"}");
}

// Gathers the pieces write_pretty_json hands to the sink into one string; the sink returns true to
// keep writing, and the call itself must report success.
std::string pretty(const PrintableJson& json) {
  std::string text;
  EXPECT_TRUE(write_pretty_json(json, "\n", [&text](std::string_view piece) {
    text += piece;
    return true;
  }));
  return text;
}

TEST(PrintableApiReply, PrintsWhatTheValueWouldAndKeepsJsonAnswersAsText) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool kept_as_text;
  };
  // kept_as_text is true only for a successful body that parses in full as JSON, duplicate keys
  // and invalid UTF-8 inside a string included. A lone surrogate escape, or a number like 1e400,
  // makes the body count as no JSON.
  const Case cases[] = {
      {"empty", 200, "", false},
      {"blanks", 200, " \r\n\t", false},
      {"empty array", 200, "[]", true},
      {"json with blanks around", 200, "\n {\"b\": 1, \"a\": [2]} \n", true},
      {"not json", 200, "OK", false},
      {"json followed by more", 200, "{} x", false},
      {"invalid utf-8 outside json", 200, "a\xff", false},
      {"invalid utf-8 inside a string replaced", 201, "[\"a\xff\xc3\"]", true},
      {"lone surrogate escape is no json", 200, "[\"\\udc00\"]", false},
      {"number beyond the float range is no json", 200, "[1e400]", false},
      {"duplicate keys", 200, "{\"a\":1,\"a\":2}", true},
      {"detail text", 404, "{\"detail\":\"Not found.\"}", false},
      {"field messages", 400, "{\"title\":[\"too long\"],\"due_date\":[\"bad date\"]}", false},
      {"body not json", 502, "Bad Gateway", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<JsonValue> value = api_reply(c.status, c.body);
    const Result<PrintableJson> printable = printable_api_reply(c.status, c.body);
    // Both calls must succeed or fail together; a refusal has no printable form, so only its
    // message is compared before moving on.
    ASSERT_EQ(printable.ok(), value.ok());
    if (!value.ok()) {
      EXPECT_EQ(printable.error().message, value.error().message);
      continue;
    }
    EXPECT_EQ(std::holds_alternative<JsonText>(*printable), c.kept_as_text);
    // Whichever form the printable reply takes, it must print exactly as the decoded value does,
    // so keeping the text never changes the output.
    EXPECT_EQ(pretty(*printable), pretty(*value));
  }
}

}  // namespace
}  // namespace tavrin
