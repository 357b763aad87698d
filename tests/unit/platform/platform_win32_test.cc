/*
 * Tests the Windows side of the platform layer against the real system. It covers wide arguments
 * and environment variables turned into UTF-8, error text built from system codes, and files and
 * folders. It also covers which kinds of standard input count as a terminal, standard streams
 * through anonymous pipes, and secure random bytes. Win32FilesTest gives each file test a folder
 * of its own. StandardHandleSwap puts a handle in place of a standard handle for one scope and
 * restores the saved handle in its destructor.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/platform.h"

namespace tavrin::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder under the temporary folder, removed afterwards.
class Win32FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins the test name and the process id, so separate test processes never
    // share a folder, and a leftover from an earlier run is removed first.
    folder_ = fs::temp_directory_path() / (std::string("tavrin-") + info->name() + "-" +
                                           std::to_string(::GetCurrentProcessId()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload is used so that a failed cleanup does not throw or fail the test.
    fs::remove_all(folder_, ignored);
  }

  // Returns the error text behind an "error: " prefix, so a failed read shows up in the compared
  // value instead of needing its own check.
  static std::string read(const fs::path& path) {
    auto content = read_whole_file(path);
    if (!content) return "error: " + content.error().text;
    return *content;
  }

  fs::path folder_;
};

// Swaps one standard handle for the length of a test.
class StandardHandleSwap {
 public:
  // The old handle is saved before it is replaced, and copying is deleted so that it is restored
  // exactly once.
  StandardHandleSwap(DWORD which, HANDLE replacement)
      : which_(which), saved_(::GetStdHandle(which)) {
    ::SetStdHandle(which, replacement);
  }
  ~StandardHandleSwap() { ::SetStdHandle(which_, saved_); }
  StandardHandleSwap(const StandardHandleSwap&) = delete;
  StandardHandleSwap& operator=(const StandardHandleSwap&) = delete;

 private:
  DWORD which_;
  HANDLE saved_;
};

TEST(Win32Arguments, LoneSurrogatesFailTheTextCheckButSurviveAsPaths) {
  std::wstring plain = L"tavrin-cli.exe";
  std::wstring accented = L"caf\u00e9";
  // 0xD800 alone is an unpaired surrogate, which has no UTF-8 form. The argument comes back as
  // bytes that fail is_valid_utf8, yet path_from_system_string rebuilds the exact wide string.
  // Only the display form swaps it for the replacement sequence.
  std::wstring broken = std::wstring(L"C:\\x") + wchar_t(0xD800) + L".txt";
  std::vector<wchar_t*> argv = {plain.data(), accented.data(), broken.data()};

  const std::vector<std::string> arguments = program_arguments(3, argv.data());

  ASSERT_EQ(arguments.size(), 3u);
  EXPECT_EQ(arguments[0], "tavrin-cli.exe");
  EXPECT_EQ(arguments[1], "caf\xC3\xA9");
  EXPECT_FALSE(is_valid_utf8(arguments[2]));
  EXPECT_EQ(path_from_system_string(arguments[2]).native(), broken);
  EXPECT_EQ(path_to_display(path_from_system_string(arguments[2])), "C:\\x\xEF\xBF\xBD.txt");
}

// An empty value keeps the variable set, while nullptr removes it, and environment_variable tells
// these apart as "" and nullopt. The 1000-character value must come back as 2000 UTF-8 bytes,
// whole.
TEST(Win32Environment, EmptyIsSetAndUnsetIsAbsent) {
  ::SetEnvironmentVariableW(L"TAVRIN_TEST_EMPTY", L"");
  ::SetEnvironmentVariableW(L"TAVRIN_TEST_UNSET", nullptr);
  const std::wstring long_value(1000, L'\u00e9');
  ::SetEnvironmentVariableW(L"TAVRIN_TEST_LONG", long_value.c_str());

  EXPECT_EQ(environment_variable("TAVRIN_TEST_EMPTY"), std::optional<std::string>(""));
  EXPECT_EQ(environment_variable("TAVRIN_TEST_UNSET"), std::nullopt);
  std::string expected;
  for (int i = 0; i < 1000; ++i) expected += "\xC3\xA9";
  EXPECT_EQ(environment_variable("TAVRIN_TEST_LONG"), expected);
}

TEST(Win32Errors, SystemTextThenCodeAndMissingFilesAreNotFound) {
  struct Case {
    const char* name;
    int code;
    bool not_found;
  };
  const Case cases[] = {
      {"file not found", ERROR_FILE_NOT_FOUND, true},
      {"path not found", ERROR_PATH_NOT_FOUND, true},
      {"access denied", ERROR_ACCESS_DENIED, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text must be the system message with no trailing white space, followed by " (os error
    // N)". Only the two not-found codes set not_found.
    const OsError error = os_error(c.code);
    const std::string suffix = " (os error " + std::to_string(c.code) + ")";
    ASSERT_GT(error.text.size(), suffix.size());
    EXPECT_TRUE(error.text.ends_with(suffix)) << error.text;
    const std::string message = error.text.substr(0, error.text.size() - suffix.size());
    EXPECT_FALSE(is_white_space(static_cast<unsigned char>(message.back()))) << error.text;
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(error.not_found, c.not_found);
  }
}

TEST_F(Win32FilesTest, ReadingAMissingFileOrFolderIsNotFound) {
  // Both a missing file and a file under a missing folder report not_found.
  for (const fs::path& path : {folder_ / "token", folder_ / "Tavrin" / "token"}) {
    SCOPED_TRACE(path.string());
    auto content = read_whole_file(path);
    ASSERT_FALSE(content.ok());
    EXPECT_TRUE(content.error().not_found);
  }
}

TEST_F(Win32FilesTest, CreatesNestedFoldersAndAcceptsExistingOnes) {
  const fs::path nested = folder_ / "a" / "b" / "c";
  EXPECT_EQ(create_folders(nested), std::nullopt);
  EXPECT_TRUE(fs::is_directory(nested));
  // A second call on a folder that already exists succeeds, while a path below a regular file
  // fails.
  EXPECT_EQ(create_folders(nested), std::nullopt);

  {
    auto file = OwnerOnlyFile::create_new(folder_ / "plain");
    ASSERT_TRUE(file.ok());
  }
  EXPECT_NE(create_folders(folder_ / "plain" / "below"), std::nullopt);
}

TEST_F(Win32FilesTest, ReplacesTheTargetWhileTheTemporaryFileIsStillOpen) {
  const fs::path target = folder_ / "token";
  const fs::path temporary = folder_ / "token.tmp";
  {
    auto old_file = OwnerOnlyFile::create_new(target);
    ASSERT_TRUE(old_file.ok());
    ASSERT_EQ(old_file.value().write_all("old token, longer"), std::nullopt);
  }

  auto created = OwnerOnlyFile::create_new(temporary);
  ASSERT_TRUE(created.ok());
  OwnerOnlyFile& file = created.value();
  ASSERT_EQ(file.write_all("new-token"), std::nullopt);
  ASSERT_EQ(file.flush_to_disk(), std::nullopt);
  // The temporary is still open through file when it replaces the target. The longer old content
  // must leave no trailing bytes, and the temporary name must be gone afterwards.
  ASSERT_EQ(replace_file(temporary, target), std::nullopt);

  EXPECT_EQ(read(target), "new-token");
  EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(Win32FilesTest, NewFileRefusesANameAlreadyTaken) {
  const fs::path path = folder_ / "token.tmp";
  {
    auto created = OwnerOnlyFile::create_new(path);
    ASSERT_TRUE(created.ok());
    ASSERT_EQ(created.value().write_all("first"), std::nullopt);
  }
  // create_new refuses a name already taken, sets already_exists and leaves the old content as it
  // was.
  auto again = OwnerOnlyFile::create_new(path);
  ASSERT_FALSE(again.ok());
  EXPECT_TRUE(again.error().already_exists);
  EXPECT_EQ(read(path), "first");
  EXPECT_EQ(remove_file(path), std::nullopt);
  EXPECT_TRUE(read_whole_file(path).error().not_found);
}

// A named pipe with the given name, and a client end of it.
struct NamedPipe {
  // Creates an outbound byte pipe with one instance and opens its client end for reading, so the
  // client is what standard_input_is_terminal inspects. On failure a handle holds
  // INVALID_HANDLE_VALUE, which the test checks for the client.
  explicit NamedPipe(const std::wstring& name) {
    const std::wstring full = L"\\\\.\\pipe\\" + name;
    server = ::CreateNamedPipeW(full.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096,
                                0, nullptr);
    client = ::CreateFileW(full.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  }
  ~NamedPipe() {
    ::CloseHandle(client);
    ::CloseHandle(server);
  }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;

  HANDLE server = INVALID_HANDLE_VALUE;
  HANDLE client = INVALID_HANDLE_VALUE;
};

TEST(Win32Terminal, StandardInputIsATerminalOnlyForConsolesAndTerminalPipes) {
  struct Case {
    const char* name;
    std::wstring pipe_name;
    bool terminal;
  };
  const std::wstring id = std::to_wstring(::GetCurrentProcessId());
  // Names shaped like msys or cygwin pty pipes count as terminals. An msys pipe without pty, an
  // ordinary pipe, and a name with pty but without the msys prefix do not. The process id keeps
  // each name unique.
  const Case cases[] = {
      {"msys terminal", L"msys-1888ae32e00d56aa-pty0-from-master-" + id, true},
      {"cygwin terminal", L"cygwin-e022582115c10879-pty4-from-master-" + id, true},
      {"msys but no pty", L"msys-1888ae32e00d56aa-pipe-" + id, false},
      {"ordinary pipe", L"tavrin-ordinary-" + id, false},
      {"pty elsewhere in the name", L"other-pty0-msys-" + id, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NamedPipe pipe(c.pipe_name);
    ASSERT_NE(pipe.client, INVALID_HANDLE_VALUE);
    StandardHandleSwap swap(STD_INPUT_HANDLE, pipe.client);
    EXPECT_EQ(standard_input_is_terminal(), c.terminal);
  }
}

// A regular file opened for reading is not a terminal, and neither is a null standard handle.
TEST_F(Win32FilesTest, AFileOrNoHandleIsNoTerminal) {
  const fs::path path = folder_ / "answers";
  { (void)OwnerOnlyFile::create_new(path); }
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  {
    StandardHandleSwap swap(STD_INPUT_HANDLE, file);
    EXPECT_FALSE(standard_input_is_terminal());
  }
  ::CloseHandle(file);
  StandardHandleSwap swap(STD_INPUT_HANDLE, nullptr);
  EXPECT_FALSE(standard_input_is_terminal());
}

// Output reaches the pipe as the same UTF-8 bytes. Once the read end is closed, the write reports
// an error.
TEST(Win32StandardStreams, APipeGetsUtf8BytesAndAClosedPipeIsAnError) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(::CreatePipe(&read_end, &write_end, nullptr, 0));
  {
    StandardHandleSwap swap(STD_OUTPUT_HANDLE, write_end);
    EXPECT_EQ(write_standard_output("caf\xC3\xA9\n"), std::nullopt);
  }
  char buffer[16] = {};
  DWORD got = 0;
  ASSERT_TRUE(::ReadFile(read_end, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "caf\xC3\xA9\n");

  ::CloseHandle(read_end);
  {
    StandardHandleSwap swap(STD_OUTPUT_HANDLE, write_end);
    EXPECT_NE(write_standard_output("lost"), std::nullopt);
  }
  ::CloseHandle(write_end);
}

TEST(Win32StandardStreams, InputIsReadLineByLineThenToItsEnd) {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ASSERT_TRUE(::CreatePipe(&read_end, &write_end, nullptr, 0));
  // The line read keeps its \r\n ending and leaves the rest for read_standard_input, which reads
  // to the end because the write end is closed. A line read past the end gives an empty string,
  // not an error.
  const std::string text = "y\r\nrest\nof it";
  DWORD written = 0;
  ASSERT_TRUE(
      ::WriteFile(write_end, text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
  ::CloseHandle(write_end);
  StandardHandleSwap swap(STD_INPUT_HANDLE, read_end);

  auto line = read_standard_input_line();
  ASSERT_TRUE(line.ok());
  EXPECT_EQ(line.value(), "y\r\n");
  auto rest = read_standard_input();
  ASSERT_TRUE(rest.ok());
  EXPECT_EQ(rest.value(), "rest\nof it");
  auto after_end = read_standard_input_line();
  ASSERT_TRUE(after_end.ok());
  EXPECT_EQ(after_end.value(), "");
  ::CloseHandle(read_end);
}

// Two 32-byte draws must differ, which checks that each call yields new bytes and not a fixed
// buffer.
TEST(Win32Random, FillsTheBufferWithFreshBytes) {
  std::byte first[32] = {};
  std::byte second[32] = {};
  EXPECT_EQ(secure_random_bytes(first, sizeof first), std::nullopt);
  EXPECT_EQ(secure_random_bytes(second, sizeof second), std::nullopt);
  EXPECT_NE(std::memcmp(first, second, sizeof first), 0);
}

}  // namespace
}  // namespace tavrin::platform
