#include "cli/progress_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tavrin {
namespace {

TEST(ProgressLine, ShownOnlyOnATerminalThatCanEraseAndForMoreThanAFewRequests) {
  struct Case {
    const char* name;
    bool terminal;
    std::size_t total;
    std::optional<std::string> term;
    bool shown;
  };
  const Case cases[] = {
      {"terminal, four requests", true, 4, "xterm-256color", true},
      {"terminal, no TERM (a Windows console)", true, 200, std::nullopt, true},
      {"terminal, three requests", true, 3, "xterm", false},
      {"terminal, one request", true, 1, "xterm", false},
      {"file or pipe", false, 200, "xterm", false},
      {"dumb terminal", true, 200, "dumb", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(should_show_progress(c.terminal, c.total, c.term), c.shown);
  }
}

TEST(ProgressLine, TextsNameTheStepAndTheBytesReceived) {
  EXPECT_EQ(progress_text("checking", 37, 200), "checking 37 of 200\xE2\x80\xA6");
  struct Case {
    std::uint64_t bytes;
    const char* text;
  };
  const Case cases[] = {
      {0, "0 bytes received"},           {1023, "1023 bytes received"},
      {1024, "1 KiB received"},          {1024 * 1024 - 1, "1023 KiB received"},
      {1024 * 1024, "1.0 MiB received"}, {3 * 1024 * 1024 + 512 * 1024, "3.5 MiB received"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(received_text(c.bytes), c.text);
  }
}

TEST(ProgressLine, FitsInOneLineLeavingTheLastColumnFree) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<int> columns;
    std::string fitted;
  };
  const std::string ellipsis = "\xE2\x80\xA6";
  const Case cases[] = {
      {"width unknown", "deleting 1 of 9" + ellipsis, std::nullopt, "deleting 1 of 9" + ellipsis},
      {"fits", "deleting 1 of 9" + ellipsis, 17, "deleting 1 of 9" + ellipsis},
      {"one too long: the ellipsis goes whole", "deleting 1 of 9" + ellipsis, 16,
       "deleting 1 of 9"},
      {"narrow", "deleting", 4, "del"},
      {"one column", "deleting", 1, ""},
      {"no columns", "deleting", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fit_to_width(c.text, c.columns), c.fitted);
  }
}

class ProgressLineDrawing : public ::testing::Test {
 protected:
  ProgressLine line() {
    return ProgressLine([this](std::string_view bytes) { written.emplace_back(bytes); },
                        [this] { return columns; });
  }

  std::vector<std::string> written;
  std::optional<int> columns = 80;
};

TEST_F(ProgressLineDrawing, RewritesInPlaceAndErasesOnceAtTheEnd) {
  {
    ProgressLine progress = line();
    progress.show("checking 4 of 5");
    progress.show_received(100);
    progress.show_received(100);  // the same text again: not redrawn
    progress.show("checking 5 of 5");
    progress.clear();
    progress.clear();
  }  // already erased: nothing more
  EXPECT_EQ(written, (std::vector<std::string>{
                         "\r\x1b[2K"
                         "checking 4 of 5",
                         "\r\x1b[2K"
                         "checking 4 of 5, 100 bytes received",
                         "\r\x1b[2K"
                         "checking 5 of 5",
                         "\r\x1b[2K",
                     }));
}

TEST_F(ProgressLineDrawing, ErasedWhenDroppedAndSilentWhenNeverShown) {
  { ProgressLine progress = line(); }
  EXPECT_TRUE(written.empty());
  {
    ProgressLine progress = line();
    columns = 6;
    progress.show("deleting 1 of 9");
  }
  EXPECT_EQ(written, (std::vector<std::string>{"\r\x1b[2K"
                                               "delet",
                                               "\r\x1b[2K"}));
}

}  // namespace
}  // namespace tavrin
