/*
 * Checks append_quoted_argument against the system's own splitting, CommandLineToArgvW. Each
 * argument is appended after "program", and the line must match the expected quoting. Splitting
 * that line must give back exactly two words, the second equal to the argument. Plain words stay
 * bare; an empty argument, a blank, a tab or a quote brings surrounding quotes. Backslashes are
 * doubled only before a quote or before the closing quote.
 */
#include "platform/win32_command_line.h"

#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavrin::platform {
namespace {

std::vector<std::wstring> split_like_windows(const std::wstring& line) {
  int count = 0;
  // All the words come back in one allocation, which LocalFree releases once they are copied into
  // the vector.
  wchar_t** words = ::CommandLineToArgvW(line.c_str(), &count);
  std::vector<std::wstring> out(words, words + count);
  ::LocalFree(words);
  return out;
}

TEST(Win32CommandLine, EveryArgumentComesBackUnchanged) {
  struct Case {
    const char* name;
    std::wstring argument;
    std::wstring quoted;
  };
  const Case cases[] = {
      {"plain", L"url.dll,FileProtocolHandler", L"url.dll,FileProtocolHandler"},
      {"address", L"https://example.com/account/authorize/?a=1&b=%20",
       L"https://example.com/account/authorize/?a=1&b=%20"},
      {"empty", L"", L"\"\""},
      {"blank", L"a b", L"\"a b\""},
      {"quote", L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {"backslashes inside", L"C:\\Program Files\\x", L"\"C:\\Program Files\\x\""},
      {"backslash before quote", L"a\\\"b", L"\"a\\\\\\\"b\""},
      {"trailing backslashes", L"a b\\\\", L"\"a b\\\\\\\\\""},
      {"tab", L"a\tb", L"\"a\tb\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::wstring line = L"program";
    append_quoted_argument(line, c.argument);
    EXPECT_EQ(line, L"program " + c.quoted);
    const std::vector<std::wstring> words = split_like_windows(line);
    // Exactly two words means the quoting neither split the argument nor merged it with the
    // program name.
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1], c.argument);
  }
}

}  // namespace
}  // namespace tavrin::platform
