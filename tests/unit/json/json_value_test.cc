/*
 * Checks JsonValue basics: objects keep one member per key in key byte order, and integers take an
 * unsigned or negative kind that is distinct from double.
 */
#include "json/json_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin {
namespace {

std::vector<std::string> keys_of(const JsonValue& object) {
  std::vector<std::string> keys;
  for (const JsonMember& member : object.as_object()) keys.push_back(member.key);
  return keys;
}

TEST(JsonValueObject, SetKeepsKeysInByteOrderAndReplacesAnExistingKey) {
  JsonValue object = JsonValue::object();
  object.set("title", "first");
  object.set("id", 1);
  object.set("Zeta", true);
  object.set("title", "second");
  // Byte order puts uppercase "Zeta" before the lowercase keys, and setting "title" again replaced
  // its value instead of adding a second member.
  EXPECT_EQ(keys_of(object), (std::vector<std::string>{"Zeta", "id", "title"}));
  ASSERT_NE(object.find("title"), nullptr);
  EXPECT_EQ(*object.find("title"), JsonValue("second"));
  EXPECT_EQ(object.find("missing"), nullptr);
  // find on a value that is not an object returns nullptr.
  EXPECT_EQ(JsonValue(1).find("id"), nullptr);
}

TEST(JsonValueObject, FromMembersSortsAndKeepsTheLastOfEachKey) {
  struct Case {
    const char* name;
    JsonValue::Object members;
    std::vector<std::string> keys;
    JsonValue b;
  };
  // The duplicate rows show that the last "b" wins whether or not the input is already sorted.
  const Case cases[] = {
      {"already sorted", {{"a", 1}, {"b", 2}}, {"a", "b"}, 2},
      {"reversed", {{"c", 3}, {"b", 2}, {"a", 1}}, {"a", "b", "c"}, 2},
      {"duplicates, last wins", {{"b", 1}, {"a", 0}, {"b", 2}, {"b", 3}}, {"a", "b"}, 3},
      {"sorted duplicates", {{"a", 0}, {"b", 1}, {"b", 4}}, {"a", "b"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JsonValue object = JsonValue::object(c.members);
    EXPECT_EQ(keys_of(object), c.keys);
    ASSERT_NE(object.find("b"), nullptr);
    EXPECT_EQ(*object.find("b"), c.b);
  }
}

TEST(JsonValueNumbers, IntegersSplitIntoUnsignedAndNegativeKinds) {
  EXPECT_EQ(JsonValue(0).kind(), JsonValue::Kind::kUnsigned);
  EXPECT_EQ(JsonValue(-1).kind(), JsonValue::Kind::kNegative);
  // A non-negative signed integer still takes kUnsigned.
  EXPECT_EQ(JsonValue(std::int64_t{5}).kind(), JsonValue::Kind::kUnsigned);
  EXPECT_EQ(JsonValue(1.0).kind(), JsonValue::Kind::kDouble);
  // Numerically equal values of different kinds compare unequal.
  EXPECT_NE(JsonValue(1), JsonValue(1.0));
}

}  // namespace
}  // namespace tavrin
