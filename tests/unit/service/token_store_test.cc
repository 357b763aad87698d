/*
 * Tests the token store: where the token file is placed (a given path, then APPDATA/Tavrin/token,
 * then XDG_CONFIG_HOME or HOME/.config), how load_token reads a file or standard input, and how
 * save_token writes the file. The fixture gives each test a new temporary folder and unsets
 * APPDATA, XDG_CONFIG_HOME and HOME, putting back their old values afterwards. Two helpers swap
 * standard input for one call. Messages are compared word for word, operating-system error texts
 * and numbers included.
 */
#include "service/token_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace tavrin {
namespace {

namespace fs = std::filesystem;

// Reads every byte in binary mode, so line breaks come back untranslated.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next line runs.
  std::ofstream(path, std::ios::binary) << bytes;
}

// 07777 keeps the permission bits and the setuid, setgid and sticky bits but drops the file type,
// so a sticky shared folder reads as 01777.
unsigned mode_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

// An empty temporary folder, and the variables that place the token file set
// or unset as a test needs, restored afterwards.
class TokenStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so after the call pattern holds the name of the folder it
    // made.
    char pattern[] = "/tmp/tavrin-token-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // saved_ follows the order of kVariables, and TearDown restores the variables by that same
    // index.
    for (const char* name : kVariables) {
      const char* value = ::getenv(name);
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  // Restores a variable's old value or unsets it again, so no test's settings reach the next test.
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kVariables); ++i) {
      if (saved_[i]) {
        ::setenv(kVariables[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kVariables[i]);
      }
    }
    fs::remove_all(dir_);
  }

  void set_appdata(const fs::path& value) { ::setenv("APPDATA", value.c_str(), 1); }

  static constexpr const char* kVariables[] = {"APPDATA", "XDG_CONFIG_HOME", "HOME"};
  fs::path dir_;
  std::vector<std::optional<std::string>> saved_;
};

// The blocks run in order and build on one another: each step sets or unsets variables to show the
// next rule in the fallback.
TEST_F(TokenStoreTest, PathComesFromTokenFileThenAppDataThenTheConfigurationFolder) {
  {
    SCOPED_TRACE("token file given, kept relative");
    set_appdata(dir_);
    // A given file is returned as written, not resolved against APPDATA, even though APPDATA is
    // set.
    EXPECT_EQ(*token_path(fs::path("rel/my.txt")), fs::path("rel/my.txt"));
  }
  {
    SCOPED_TRACE("appdata");
    EXPECT_EQ(*token_path(std::nullopt), dir_ / "Tavrin" / "token");
  }
  {
    SCOPED_TRACE("appdata set but empty");
    ::setenv("APPDATA", "", 1);
    // An empty APPDATA still counts as set, giving the relative path "Tavrin/token".
    EXPECT_EQ(*token_path(std::nullopt), fs::path("Tavrin/token"));
  }
  ::unsetenv("APPDATA");
  {
    SCOPED_TRACE("home configuration folder");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(*token_path(std::nullopt), fs::path("/home/someone/.config/Tavrin/token"));
  }
  {
    SCOPED_TRACE("xdg configuration folder first");
    ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
    // XDG_CONFIG_HOME is taken before HOME when both are set.
    EXPECT_EQ(*token_path(std::nullopt), fs::path("/xdg/Tavrin/token"));
  }
  ::unsetenv("XDG_CONFIG_HOME");
  ::unsetenv("HOME");
  {
    SCOPED_TRACE("nothing to go by");
    const auto path = token_path(std::nullopt);
    ASSERT_FALSE(path.ok());
    EXPECT_EQ(path.error().message, "APPDATA is not set");
    // The default source passes on the same path error.
    const auto token = load_token(TokenSource{});
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().message, "APPDATA is not set");
  }
}

struct LoadCase {
  const char* name;
  std::string content;
  // "{path}" stands for the token file's path and is filled in before comparing.
  std::string expected;  // the token, or the message after "could not read {path}: "
  bool ok;
};

TEST_F(TokenStoreTest, LoadTrimsTheFileAndRefusesBlankOrBrokenText) {
  // Only the ends are trimmed. A byte-order mark is not a blank, so it stays; text that is empty
  // after trimming is refused, and invalid UTF-8 is refused with the path in the message.
  const LoadCase cases[] = {
      {"token and line break", "abc\r\n", "abc", true},
      {"inner blanks kept", " a b\n", "a b", true},
      {"byte-order mark kept",
       "\xEF\xBB\xBF"
       "abc",
       "\xEF\xBB\xBF"
       "abc",
       true},
      {"blanks and line breaks", " \r\n\t\n", "the token was empty", false},
      {"empty", "", "the token was empty", false},
      {"not utf-8", "ab\xff", "could not read {path}: stream did not contain valid UTF-8", false},
  };
  set_appdata(dir_);
  fs::create_directories(dir_ / "Tavrin");
  const fs::path file = dir_ / "Tavrin" / "token";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file, c.content);
    // Each case is loaded both through the APPDATA default and by naming the file, and the two
    // must agree.
    for (const TokenSource& source : {TokenSource{}, TokenSource{file}}) {
      const auto token = load_token(source);
      ASSERT_EQ(token.ok(), c.ok);
      std::string expected = c.expected;
      if (const auto at = expected.find("{path}"); at != std::string::npos) {
        // 6 is the length of "{path}".
        expected.replace(at, 6, file.string());
      }
      EXPECT_EQ(token.ok() ? *token : token.error().message, expected);
    }
  }
}

// A missing default file, with or without its folder, means the user is not signed in. A missing
// named file, or a folder at the default path, is reported with the OS error instead.
TEST_F(TokenStoreTest, MissingDefaultFileMeansNotSignedInButANamedOneIsAnError) {
  set_appdata(dir_);
  {
    SCOPED_TRACE("no Tavrin folder yet");
    const auto token = load_token(TokenSource{});
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().message, "not signed in: run `tavrin-cli login` first");
  }
  {
    SCOPED_TRACE("folder without file");
    fs::create_directories(dir_ / "Tavrin");
    const auto token = load_token(TokenSource{});
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().message, "not signed in: run `tavrin-cli login` first");
  }
  {
    SCOPED_TRACE("named file missing");
    const fs::path named = dir_ / "missing.txt";
    const auto token = load_token(TokenSource{named});
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().message,
              "could not read " + named.string() + ": No such file or directory (os error 2)");
  }
  {
    SCOPED_TRACE("default path is a folder");
    fs::create_directories(dir_ / "Tavrin" / "token");
    const auto token = load_token(TokenSource{});
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().message, "could not read " + (dir_ / "Tavrin" / "token").string() +
                                         ": Is a directory (os error 21)");
  }
}

struct InputCase {
  const char* name;
  std::string input;
  std::string expected;
  bool ok;
};

TEST(TokenFromInput, TrimsOnlyTheEnds) {
  // Unlike a file's message, the UTF-8 message from input carries no path prefix. Inner line
  // breaks, CRLF included, are kept.
  const InputCase cases[] = {
      {"empty", "", "the token was empty", false},
      {"token and line break", "abc\n", "abc", true},
      {"two lines", "abc\r\ndef\n", "abc\r\ndef", true},
      {"not utf-8", "\xC3", "stream did not contain valid UTF-8", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto token = token_from_input(c.input);
    ASSERT_EQ(token.ok(), c.ok);
    EXPECT_EQ(token.ok() ? *token : token.error().message, c.expected);
  }
}

// Standard input replaced by a pipe that holds `input`, for one call.
template <class F>
auto with_standard_input(const std::string& input, F call) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  // The whole input is written before anything reads it, so it must fit in the pipe's buffer;
  // larger inputs go through with_standard_input_file.
  EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(fds[1]);
  // Keeps a copy of the real standard input so it can be put back after the call; closing fds[0]
  // leaves fd 0 as the only reader.
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(fds[0], STDIN_FILENO);
  ::close(fds[0]);
  auto result = call();
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  return result;
}

// Standard input read from `file`, for one call.
template <class F>
auto with_standard_input_file(const fs::path& file, F call) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  const int saved = ::dup(STDIN_FILENO);
  ::dup2(fd, STDIN_FILENO);
  ::close(fd);
  auto result = call();
  ::dup2(saved, STDIN_FILENO);
  ::close(saved);
  return result;
}

TEST_F(TokenStoreTest, StandardInputNeedsNeitherAppDataNorAFile) {
  // The fixture has unset APPDATA, so success shows that standard input needs no path lookup.
  const TokenSource source{.file = std::nullopt, .standard_input = true};
  const auto token = with_standard_input(" abc\n", [&] { return load_token(source); });
  ASSERT_TRUE(token.ok()) << token.error().message;
  EXPECT_EQ(*token, "abc");
  const auto empty = with_standard_input("", [&] { return load_token(source); });
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().message, "the token was empty");
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Folders the save creates get 0700 and the file gets 0600. Only "token" is left afterwards, and a
// second save keeps the 0600 mode.
TEST_F(TokenStoreTest, SaveCreatesOwnerOnlyFoldersAndFileAndLeavesNoTemporaryFile) {
  const fs::path file = dir_ / "app" / "Tavrin" / "token";
  ASSERT_TRUE(save_token(file, "first").ok());
  EXPECT_EQ(read_file(file), "first");
  EXPECT_EQ(mode_of(dir_ / "app"), 0700u);
  EXPECT_EQ(mode_of(dir_ / "app" / "Tavrin"), 0700u);
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(names_in(dir_ / "app" / "Tavrin"), std::vector<std::string>{"token"});

  ASSERT_TRUE(save_token(file, "second").ok());
  EXPECT_EQ(read_file(file), "second");
  EXPECT_EQ(mode_of(file), 0600u);
  EXPECT_EQ(names_in(dir_ / "app" / "Tavrin"), std::vector<std::string>{"token"});
}

// A sticky, world-writable folder holds a symlink to another file under the stem plus ".tmp". The
// save must neither follow that link nor remove it.
TEST_F(TokenStoreTest, SaveLeavesWhatIsPlantedUnderTheOldTemporaryNameAlone) {
  struct Case {
    const char* name;
    std::string token_file;
    std::string planted;  // the name a save once wrote first: the file's stem and ".tmp"
  };
  const Case cases[] = {
      {"default token file", "token", "token.tmp"},
      {"named token file", "my.txt", "my.tmp"},
  };
  const fs::path shared = dir_ / "shared";
  const fs::path victim = dir_ / "victim";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(shared);
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 01777);
    write_file(victim, "someone else's");
    ::chmod(victim.c_str(), 0644);
    fs::create_symlink(victim, shared / c.planted);

    ASSERT_TRUE(save_token(shared / c.token_file, "secret").ok());
    EXPECT_EQ(read_file(shared / c.token_file), "secret");
    EXPECT_EQ(read_file(victim), "someone else's");
    EXPECT_EQ(mode_of(victim), 0644u);
    EXPECT_TRUE(fs::is_symlink(shared / c.planted));
    // Nor is the mode of a folder the save did not make changed.
    EXPECT_EQ(mode_of(shared), 01777u);
    std::vector<std::string> expected{c.planted, c.token_file};
    std::sort(expected.begin(), expected.end());
    // Only the link and the token remain, so no temporary file is left behind.
    EXPECT_EQ(names_in(shared), expected);
  }
}

// A 0644 file is replaced and ends up 0600, and the tab byte survives unchanged.
TEST_F(TokenStoreTest, SaveReplacesAnExistingTokenAndKeepsBytesExactly) {
  const fs::path file = dir_ / "token";
  write_file(file, "old");
  ::chmod(file.c_str(), 0644);
  ASSERT_TRUE(save_token(file, "new\ttoken").ok());
  EXPECT_EQ(read_file(file), "new\ttoken");
  EXPECT_EQ(mode_of(file), 0600u);
}

TEST_F(TokenStoreTest, SaveToABareFileNameWritesInTheCurrentFolder) {
  const fs::path before = fs::current_path();
  // The working folder is restored before any assertion, so a failure cannot leave it inside dir_,
  // which TearDown deletes.
  fs::current_path(dir_);
  const auto saved = save_token("plain", "t");
  fs::current_path(before);
  ASSERT_TRUE(saved.ok()) << saved.error().message;
  EXPECT_EQ(read_file(dir_ / "plain"), "t");
}

TEST_F(TokenStoreTest, SaveReportsEachStepThatFailsAndLeavesNoTemporaryFile) {
  write_file(dir_ / "file", "x");
  fs::create_directories(dir_ / "taken" / "inside");
  const std::string d = dir_.string();
  struct Case {
    const char* name;
    fs::path path;
    std::string message;
  } cases[] = {
      {"empty path", "", "the token path has no folder"},
      {"root", "/", "the token path has no folder"},
      {"folder is a file", dir_ / "file" / "sub" / "token",
       "could not create " + d + "/file/sub: Not a directory (os error 20)"},
      {"token path is a folder", dir_ / "taken",
       "could not save " + d + "/taken: Is a directory (os error 21)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto saved = save_token(c.path, "t");
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().message, c.message);
  }
  // The rename failed after the temporary file was written: it is gone again.
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"file", "taken"}));
}

// The extension is replaced ("my.txt" gives "my.k3f.tmp") or added when there is none. ".hidden"
// is treated as a stem without an extension, as std::filesystem treats it.
TEST(TemporaryTokenPath, ReplacesOrAddsTheExtensionAroundTheUniquePart) {
  EXPECT_EQ(temporary_token_path("/a/token", "k3f"), fs::path("/a/token.k3f.tmp"));
  EXPECT_EQ(temporary_token_path("/a/my.txt", "k3f"), fs::path("/a/my.k3f.tmp"));
  EXPECT_EQ(temporary_token_path("/a/.hidden", "k3f"), fs::path("/a/.hidden.k3f.tmp"));
  EXPECT_EQ(temporary_token_path("token", "k3f"), fs::path("token.k3f.tmp"));
}

// Exactly kTokenSourceLimit bytes are accepted and one byte more is refused, the same way by
// load_token, read_token_file and standard input. The input goes through a file because 4 × 64 KiB
// would not fit in a pipe written before reading.
TEST_F(TokenStoreTest, TokenSourceMayHoldAtMost64KiB) {
  struct Case {
    const char* name;
    std::size_t size;
    bool ok;
  };
  const Case cases[] = {
      {"exactly the limit", kTokenSourceLimit, true},
      {"one byte over", kTokenSourceLimit + 1, false},
      {"far over", 4 * kTokenSourceLimit, false},
  };
  const fs::path file = dir_ / "big";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(file, std::string(c.size, 'a'));
    const auto loaded = load_token(TokenSource{file});
    const auto read = read_token_file(file);
    const TokenSource from_input{.file = std::nullopt, .standard_input = true};
    const auto piped = with_standard_input_file(file, [&] { return load_token(from_input); });
    ASSERT_EQ(loaded.ok(), c.ok);
    ASSERT_EQ(read.ok(), c.ok);
    ASSERT_EQ(piped.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(loaded->size(), c.size);
      EXPECT_EQ((*read)->size(), c.size);
      EXPECT_EQ(piped->size(), c.size);
    } else {
      // The file paths name the file in the message; standard input is named as such.
      const std::string message = file.string() + " is larger than 64 KiB, too large for a token";
      EXPECT_EQ(loaded.error().message, message);
      EXPECT_EQ(read.error().message, message);
      EXPECT_EQ(piped.error().message,
                "standard input is larger than 64 KiB, too large for a token");
    }
  }
}

// A missing file, even one whose folder is missing, is a successful "absent". A blank file gives
// "" rather than the empty-token error that load_token reports, while a folder is an error.
TEST_F(TokenStoreTest, ReadTokenFileSaysAbsentForAnyMissingFile) {
  const auto missing = read_token_file(dir_ / "nothing" / "token");
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->has_value());

  write_file(dir_ / "blank", " \n");
  const auto blank = read_token_file(dir_ / "blank");
  ASSERT_TRUE(blank.ok());
  EXPECT_EQ(blank->value(), "");

  write_file(dir_ / "token", " abc\r\n");
  const auto token = read_token_file(dir_ / "token");
  ASSERT_TRUE(token.ok());
  EXPECT_EQ(token->value(), "abc");

  const auto folder = read_token_file(dir_);
  ASSERT_FALSE(folder.ok());
  EXPECT_EQ(folder.error().message,
            "could not read " + dir_.string() + ": Is a directory (os error 21)");
}

TEST_F(TokenStoreTest, DeleteRemovesTheFileOrSaysWhyNot) {
  write_file(dir_ / "token", "abc");
  ASSERT_TRUE(delete_token_file(dir_ / "token").ok());
  EXPECT_FALSE(fs::exists(dir_ / "token"));
  // A second delete reports ENOENT instead of succeeding quietly.
  const auto again = delete_token_file(dir_ / "token");
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error().message, "could not delete " + (dir_ / "token").string() +
                                       ": No such file or directory (os error 2)");
}

}  // namespace
}  // namespace tavrin
