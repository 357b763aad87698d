#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tavrin {

// The most a token source (a token file, standard input) may hold: far more
// than any token, far less than a mistaken --token-file /dev/zero would bring.
inline constexpr std::size_t kTokenSourceLimit = 64 * 1024;

// Where a command's token comes from: standard input (--token-stdin), a file
// (--token-file), or neither: the file login saved.
struct TokenSource {
  std::optional<std::filesystem::path> file;
  bool standard_input = false;
};

// --token-file, else {APPDATA}/Tavrin/token; where APPDATA is not set (other
// systems than Windows), the user's configuration folder takes its place.
Result<std::filesystem::path> token_path(const std::optional<std::filesystem::path>& token_file);

// The token from its source, trimmed; never empty.
Result<std::string> load_token(const TokenSource& source);

// The token as read from `input` (standard input's whole content), trimmed;
// never empty.
Result<std::string> token_from_input(std::string_view input);

// Replaces the token file through a temporary file beside it, so that a reader
// never sees half a token, and no other user can read it at any moment. The
// temporary file has a fresh random name and is created by this call alone; it
// is removed again when the save fails.
Status save_token(const std::filesystem::path& path, std::string_view token);

// The trimmed content (may be empty), or nothing when the file is missing.
Result<std::optional<std::string>> read_token_file(const std::filesystem::path& path);

Status delete_token_file(const std::filesystem::path& path);

// A temporary file a save writes first: the token file's name with its
// extension replaced by "{unique}.tmp" ("token" and "k3f" give "token.k3f.tmp").
std::filesystem::path temporary_token_path(const std::filesystem::path& path,
                                           std::string_view unique);

}  // namespace tavrin
