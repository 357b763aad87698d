#pragma once

// A table row for the field checks that return the cleaned text or a message.

#include <gtest/gtest.h>

#include <string>

#include "base/result.h"

namespace tavrin::testing {

struct TextCheckCase {
  const char* name;
  std::string input;
  bool ok;
  std::string expected;  // the returned text, or the message
};

inline void expect_text_check(const Result<std::string>& result, const TextCheckCase& c) {
  if (c.ok) {
    ASSERT_TRUE(result.ok()) << result.error().message;
    EXPECT_EQ(*result, c.expected);
  } else {
    ASSERT_FALSE(result.ok()) << *result;
    EXPECT_EQ(result.error().message, c.expected);
  }
}

}  // namespace tavrin::testing
