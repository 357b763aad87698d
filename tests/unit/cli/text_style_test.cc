#include "cli/text_style.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tavrin {
namespace {

TEST(TextStyle, EmphasisOnlyOnATerminalThatWantsIt) {
  struct Case {
    const char* name;
    bool on_terminal;
    std::optional<std::string> no_color;
    std::optional<std::string> term;
    bool wanted;
  };
  const Case cases[] = {
      {"terminal", true, std::nullopt, "xterm-256color", true},
      {"terminal without TERM", true, std::nullopt, std::nullopt, true},
      {"file or pipe", false, std::nullopt, "xterm", false},
      {"NO_COLOR set", true, "1", "xterm", false},
      {"NO_COLOR set to anything", true, "no", std::nullopt, false},
      {"NO_COLOR empty counts as unset", true, "", "xterm", true},
      {"dumb terminal", true, std::nullopt, "dumb", false},
      {"TERM is compared whole", true, std::nullopt, "dumb-ish", true},
      {"empty TERM", true, std::nullopt, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(emphasis_wanted(c.on_terminal, c.no_color, c.term), c.wanted);
  }
}

TEST(TextStyle, PlainStyleLeavesTextAsItIs) {
  const TextStyle plain(false);
  const TextStyle emphasised(true);
  EXPECT_EQ(plain.heading("Usage:"), "Usage:");
  EXPECT_EQ(plain.error("error:"), "error:");
  EXPECT_EQ(emphasised.heading("Usage:"), "\x1b[1m\x1b[4mUsage:\x1b[0m");
  EXPECT_EQ(emphasised.literal(""), "");
}

}  // namespace
}  // namespace tavrin
