/*
 * Tests device_label_from, which builds the label from the first usable of three optional sources,
 * trimmed of white space, and falls back to the bare label when none is usable.
 */
#include "account/device_label.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {

TEST(DeviceLabel, TakesTheFirstUsableSourceTrimmed) {
  struct Case {
    const char* name;
    std::optional<std::string> computer_name;
    std::optional<std::string> host_name;
    std::optional<std::string> hostname_file;
    std::string expected;
  };
  const std::optional<std::string> none;
  // A computer name that is present but blank ends the search with the bare label, while one that
  // is not UTF-8 is skipped in favour of the host name. A trailing newline in the file is trimmed,
  // and inner spaces stay.
  const Case cases[] = {
      {"computer name trimmed", "  PC-7  ", "other", "file", "Tavrin CLI on PC-7"},
      {"blank computer name ends the search", "   ", "other", "file", "Tavrin CLI"},
      {"empty computer name ends the search", "", "other", "file", "Tavrin CLI"},
      {"host name next", none, "laptop", "file", "Tavrin CLI on laptop"},
      {"file last", none, none, "build-box\n", "Tavrin CLI on build-box"},
      {"nothing at all", none, none, none, "Tavrin CLI"},
      {"computer name not utf-8", "PC\xFF", "laptop", none, "Tavrin CLI on laptop"},
      {"file not utf-8", none, none, "box\xC3", "Tavrin CLI"},
      {"unicode blanks trimmed",
       "\xE2\x80\x83"
       "Büro\xC2\xA0",
       none, none, "Tavrin CLI on Büro"},
      {"inner blanks kept", "my pc", none, none, "Tavrin CLI on my pc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(device_label_from(c.computer_name, c.host_name, c.hostname_file), c.expected);
  }
}

}  // namespace
}  // namespace tavrin
