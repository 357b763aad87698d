#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/args.h"
#include "base/result.h"

namespace tavrin {

// --token-file, else {APPDATA}/Tavrin/token; where APPDATA is not set (other
// systems than Windows), the user's configuration folder takes its place.
Result<std::filesystem::path> token_path(const Args& args);

// The token from standard input (--token-stdin) or the token file, trimmed;
// never empty.
Result<std::string> load_token(const Args& args);

// The token as read from `input` (standard input's whole content), trimmed;
// never empty.
Result<std::string> token_from_input(std::string_view input);

// Replaces the token file through a temporary file beside it, so that a reader
// never sees half a token, and no other user can read it at any moment.
Status save_token(const std::filesystem::path& path, std::string_view token);

// The trimmed content (may be empty), or nothing when the file is missing.
Result<std::optional<std::string>> read_token_file(const std::filesystem::path& path);

Status delete_token_file(const std::filesystem::path& path);

// The temporary file a save writes first: the token file's name with the
// extension "tmp".
std::filesystem::path temporary_token_path(const std::filesystem::path& path);

}  // namespace tavrin
