/*
 * Holds the parsed command line as plain structs: one per command, gathered in the Command
 * variant, with the program-wide options beside it in Args.
 */
#pragma once

// The parsed command line: what the grammar yields and the handlers read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavrin {

inline constexpr const char* kDefaultServer = "https://tavrin.morvane.com/api";

enum class AuthScheme { kBearer, kToken };
enum class Priority { kLow, kMedium, kHigh };

struct Login {
  bool no_browser = false;
};
struct Logout {};
struct Whoami {};
struct Lists {};
struct CreateList {
  std::string name;
  std::optional<std::string> color;
  std::optional<std::string> parent;
};
struct RenameList {
  std::string list;
  std::string name;
};
struct DeleteList {
  std::string list;
  bool yes = false;
};
struct Items {
  std::optional<std::string> list;
  bool open = false;
  bool done = false;
  bool all = false;
  bool shared = false;
};
struct Item {
  // 0 when the command line gives no id, as build_args reads it.
  std::uint64_t id = 0;
};
struct Add {
  std::string title;
  std::optional<std::string> list;
  std::optional<std::string> notes;
  std::optional<Priority> priority;
  std::optional<std::string> due;
  std::optional<std::string> time;
  // Minutes, which the grammar keeps within the range of 32 bits.
  std::optional<std::uint32_t> estimate;
};
struct Edit {
  std::uint64_t id = 0;
  std::optional<std::string> title;
  std::optional<std::string> notes;
  std::optional<std::string> list;
  // Each no_ flag is read from its own --no- option, beside the optional value it pairs with.
  bool no_list = false;
  std::optional<Priority> priority;
  std::optional<std::string> due;
  bool no_due = false;
  std::optional<std::string> time;
  bool no_time = false;
  std::optional<std::uint32_t> estimate;
  bool no_estimate = false;
};
struct Check {
  std::vector<std::uint64_t> ids;
};
struct Uncheck {
  std::vector<std::uint64_t> ids;
};
struct Delete {
  std::vector<std::uint64_t> ids;
  bool yes = false;
};

using Command = std::variant<Login, Logout, Whoami, Lists, CreateList, RenameList, DeleteList,
                             Items, Item, Add, Edit, Check, Uncheck, Delete>;

struct Args {
  std::string server = kDefaultServer;
  // Empty unless --token-file was given.
  std::optional<std::filesystem::path> token_file;
  bool token_stdin = false;
  // Only --scheme token selects kToken, and login and whoami both refuse it.
  AuthScheme scheme = AuthScheme::kBearer;
  // When no command is named, this stays default-constructed and so holds Login, the variant's
  // first alternative.
  Command command;
};

}  // namespace tavrin
