/*
 * Finds, loads, saves and deletes the sign-in token, using the platform layer for files,
 * environment and randomness. load_token and read_token_file read through read_token_source, then
 * apply the same 64 KiB cap and UTF-8 check and trim the text. save_token creates the target's
 * folder and a fresh owner-only temporary file beside the target (create_temporary_file, named by
 * temporary_token_path). It writes and flushes that file, then replaces the target with it, and
 * removes the temporary file on any failure.
 */
#include "service/token_store.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "base/text.h"
#include "platform/platform.h"

namespace tavrin {
namespace {

constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";
// Fresh names to try before giving up; a clash is already most unlikely.
constexpr int kTemporaryNameTries = 8;
// Six random bytes become twelve hexadecimal characters in the temporary name.
constexpr std::size_t kTemporaryNameBytes = 6;

std::string display(const std::filesystem::path& path) { return platform::path_to_display(path); }

CliError could_not_read(const std::filesystem::path& path, std::string_view error) {
  return CliError("could not read " + display(path) + ": " + std::string(error));
}

// A source holding only white space trims to empty and is refused.
Result<std::string> non_empty_token(std::string_view text) {
  const std::string_view token = trim_white_space(text);
  if (token.empty()) return CliError("the token was empty");
  return std::string(token);
}

// A trailing separator names the same file as the path without it.
std::filesystem::path without_trailing_separator(const std::filesystem::path& path) {
  // "dir/token/" has no filename and gives "dir/token". A root such as "/" has an empty relative
  // path and comes back unchanged, so save_token then refuses it.
  if (path.has_filename() || path.relative_path().empty()) return path;
  return path.parent_path();
}

CliError too_large(std::string_view source) {
  return CliError(std::string(source) + " is larger than 64 KiB, too large for a token");
}

// The file's content, or why it cannot be a token file's.
Result<std::string, platform::OsError> read_token_source(const std::filesystem::path& path) {
  // The size is checked by callers against kTokenSourceLimit, so an over-large source is reported
  // as too large rather than cut short.
  return platform::read_file_up_to(path, kTokenSourceLimit);
}

Result<std::string> random_name_part() {
  std::byte bytes[kTemporaryNameBytes];
  if (auto error = platform::secure_random_bytes(bytes, std::size(bytes))) {
    return CliError("no random source: " + *error);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (const std::byte b : bytes) {
    // Each byte gives two lower-case digits, high half first: byte 0x3f gives "3f".
    text.push_back(kHex[std::to_integer<unsigned>(b) >> 4]);
    text.push_back(kHex[std::to_integer<unsigned>(b) & 0xF]);
  }
  return text;
}

// A temporary file beside the token file under a fresh name, made by this
// call alone: nothing already there, not even a link, ever receives the token.
Result<std::pair<std::filesystem::path, platform::OwnerOnlyFile>> create_temporary_file(
    const std::filesystem::path& file) {
  // Only an "already exists" error leads to another name. Any other error, or the eighth clash, is
  // reported with the last path tried.
  for (int attempt = 1;; ++attempt) {
    auto unique = random_name_part();
    if (!unique) return std::move(unique).error();
    std::filesystem::path temp = temporary_token_path(file, *unique);
    auto created = platform::OwnerOnlyFile::create_new(temp);
    if (created) return std::pair(std::move(temp), std::move(*created));
    const platform::OsError& error = created.error();
    if (!error.already_exists || attempt == kTemporaryNameTries) {
      return CliError("could not write " + display(temp) + ": " + error.text);
    }
  }
}

}  // namespace

Result<std::filesystem::path> token_path(const std::optional<std::filesystem::path>& token_file) {
  // An explicit --token-file is returned as given, with no default folder involved.
  if (token_file) return *token_file;
  std::filesystem::path base;
  if (auto appdata = platform::environment_variable("APPDATA")) {
    base = platform::path_from_system_string(*appdata);
  } else if (auto fallback = platform::fallback_config_folder()) {
    base = std::move(*fallback);
  } else {
    return CliError("APPDATA is not set");
  }
  return base / "Tavrin" / "token";
}

Result<std::string> token_from_input(std::string_view input) {
  // UTF-8 is checked on the whole input, before trimming.
  if (!is_valid_utf8(input)) return CliError(std::string(kNotUtf8));
  return non_empty_token(input);
}

Result<std::string> load_token(const TokenSource& source) {
  if (source.standard_input) {
    auto input = platform::read_standard_input_up_to(kTokenSourceLimit);
    if (!input) return CliError(input.error().text);
    // A read that returns more than the limit is refused, never truncated into a token.
    if (input->size() > kTokenSourceLimit) return too_large("standard input");
    return token_from_input(*input);
  }
  auto path = token_path(source.file);
  if (!path) return std::move(path).error();
  auto content = read_token_source(*path);
  if (!content) {
    // Only a missing default file means "not signed in"; a missing --token-file is reported as a
    // read failure naming the path.
    if (content.error().not_found && !source.file) {
      return CliError("not signed in: run `tavrin-cli login` first");
    }
    return could_not_read(*path, content.error().text);
  }
  const std::string& text = *content;
  if (text.size() > kTokenSourceLimit) return too_large(display(*path));
  if (!is_valid_utf8(text)) return could_not_read(*path, kNotUtf8);
  return non_empty_token(text);
}

std::filesystem::path temporary_token_path(const std::filesystem::path& path,
                                           std::string_view unique) {
  // "dir/token.txt" with "k3f" gives "dir/token.k3f.tmp": the stem drops the extension. A trailing
  // separator is dropped first, so "dir/token/" gives the same.
  std::filesystem::path temp = without_trailing_separator(path);
  std::filesystem::path name = temp.stem();
  name += ".";
  name += std::string(unique);
  name += ".tmp";
  return temp.replace_filename(name);
}

Status save_token(const std::filesystem::path& path, std::string_view token) {
  const std::filesystem::path file = without_trailing_separator(path);
  if (file.empty() || !file.has_filename()) return CliError("the token path has no folder");
  const std::filesystem::path folder = file.parent_path();
  if (auto error = platform::create_folders(folder)) {
    return CliError("could not create " + display(folder) + ": " + error->text);
  }
  auto created = create_temporary_file(file);
  if (!created) return std::move(created).error();
  const std::filesystem::path temp = std::move(created->first);
  // Kept in an optional so that fail() can close the file before removing it.
  std::optional<platform::OwnerOnlyFile> out(std::move(created->second));
  // Nothing of a failed save is left behind: the half-written file goes.
  const auto fail = [&](std::string message) {
    // The removal's own error is ignored, so the caller sees the first failure.
    out.reset();
    static_cast<void>(platform::remove_file(temp));
    return CliError(std::move(message));
  };
  auto error = out->write_all(token);
  // Flushed before the rename, so the file under the final name holds the whole token once it
  // appears there.
  if (!error) error = out->flush_to_disk();
  if (error) return fail("could not write " + display(temp) + ": " + error->text);
  // The file is still open while it is renamed (Windows allows it by its sharing mode).
  if (auto renamed = platform::replace_file(temp, file)) {
    // The message names the path as the caller gave it, not the form without a trailing separator.
    return fail("could not save " + display(path) + ": " + renamed->text);
  }
  return ok_status();
}

Result<std::optional<std::string>> read_token_file(const std::filesystem::path& path) {
  auto content = read_token_source(path);
  if (!content) {
    // Unlike load_token, a missing file is not an error here, and empty content is returned as an
    // empty string.
    if (content.error().not_found) return std::optional<std::string>();
    return could_not_read(path, content.error().text);
  }
  const std::string& text = *content;
  if (text.size() > kTokenSourceLimit) return too_large(display(path));
  if (!is_valid_utf8(text)) return could_not_read(path, kNotUtf8);
  return std::optional<std::string>(std::string(trim_white_space(text)));
}

Status delete_token_file(const std::filesystem::path& path) {
  if (auto error = platform::remove_file(path)) {
    return CliError("could not delete " + display(path) + ": " + error->text);
  }
  return ok_status();
}

}  // namespace tavrin
