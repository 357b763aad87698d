/*
 * Tests that items_path builds the task query from an ItemsFilter, always in the order category,
 * completed=false, completed=true, scope=all, shared=1.
 */
#include "tasks/items_path.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(ItemsPath, JoinsThePiecesInTheirFixedOrder) {
  struct Case {
    const char* name;
    ItemsFilter filter;
    const char* expected;
  };
  // Builds a filter from positional flags so each row shows its inputs on one line.
  auto filter = [](std::optional<std::uint64_t> list, bool open, bool done, bool all, bool shared) {
    ItemsFilter f;
    f.list_id = list;
    f.open = open;
    f.done = done;
    f.all = all;
    f.shared = shared;
    return f;
  };
  // shared implies scope=all, so all and shared together give the same path as shared alone. open
  // and done do not cancel: both appear. A list id of zero still counts as set, and the largest
  // uint64 value is printed in full.
  const Case cases[] = {
      {"no options", filter({}, false, false, false, false), "todos/"},
      {"open", filter({}, true, false, false, false), "todos/?completed=false"},
      {"done", filter({}, false, true, false, false), "todos/?completed=true"},
      {"all", filter({}, false, false, true, false), "todos/?scope=all"},
      {"shared", filter({}, false, false, false, true), "todos/?scope=all&shared=1"},
      {"all and shared", filter({}, false, false, true, true), "todos/?scope=all&shared=1"},
      {"list with all and open", filter(12, true, false, true, false),
       "todos/?category=12&completed=false&scope=all"},
      {"done and shared", filter({}, false, true, false, true),
       "todos/?completed=true&scope=all&shared=1"},
      {"list zero", filter(0, false, false, false, false), "todos/?category=0"},
      {"every piece", filter(18446744073709551615u, true, true, true, true),
       "todos/?category=18446744073709551615&completed=false&completed=true&scope=all&shared=1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(items_path(c.filter), c.expected);
  }
}

}  // namespace
}  // namespace tavrin
