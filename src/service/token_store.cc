#include "service/token_store.h"

#include <variant>

#include "base/text.h"
#include "platform/platform.h"

namespace tavrin {
namespace {

constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

std::string display(const std::filesystem::path& path) { return platform::path_to_display(path); }

CliError could_not_read(const std::filesystem::path& path, std::string_view error) {
  return CliError("could not read " + display(path) + ": " + std::string(error));
}

Result<std::string> non_empty_token(std::string_view text) {
  const std::string_view token = trim_white_space(text);
  if (token.empty()) return CliError("the token was empty");
  return std::string(token);
}

// A trailing separator names the same file as the path without it.
std::filesystem::path without_trailing_separator(const std::filesystem::path& path) {
  if (path.has_filename() || path.relative_path().empty()) return path;
  return path.parent_path();
}

}  // namespace

Result<std::filesystem::path> token_path(const Args& args) {
  if (args.token_file) return *args.token_file;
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
  if (!is_valid_utf8(input)) return CliError(std::string(kNotUtf8));
  return non_empty_token(input);
}

Result<std::string> load_token(const Args& args) {
  if (args.token_stdin) {
    auto input = platform::read_standard_input();
    if (auto* error = std::get_if<platform::OsError>(&input)) return CliError(error->text);
    return token_from_input(std::get<std::string>(input));
  }
  auto path = token_path(args);
  if (!path) return std::move(path).error();
  auto content = platform::read_whole_file(*path);
  if (auto* error = std::get_if<platform::OsError>(&content)) {
    if (error->not_found && !args.token_file) {
      return CliError("not signed in: run `tavrin-cli login` first");
    }
    return could_not_read(*path, error->text);
  }
  const std::string& text = std::get<std::string>(content);
  if (!is_valid_utf8(text)) return could_not_read(*path, kNotUtf8);
  return non_empty_token(text);
}

std::filesystem::path temporary_token_path(const std::filesystem::path& path) {
  return without_trailing_separator(path).replace_extension("tmp");
}

Status save_token(const std::filesystem::path& path, std::string_view token) {
  const std::filesystem::path file = without_trailing_separator(path);
  if (file.empty() || !file.has_filename()) return CliError("the token path has no folder");
  const std::filesystem::path folder = file.parent_path();
  if (auto error = platform::create_folders(folder)) {
    return CliError("could not create " + display(folder) + ": " + error->text);
  }
  const std::filesystem::path temp = temporary_token_path(file);
  auto created = platform::OwnerOnlyFile::create_or_truncate(temp);
  if (auto* error = std::get_if<platform::OsError>(&created)) {
    return CliError("could not write " + display(temp) + ": " + error->text);
  }
  auto& out = std::get<platform::OwnerOnlyFile>(created);
  auto error = out.write_all(token);
  if (!error) error = out.flush_to_disk();
  if (error) return CliError("could not write " + display(temp) + ": " + error->text);
  if (auto renamed = platform::replace_file(temp, file)) {
    return CliError("could not save " + display(path) + ": " + renamed->text);
  }
  return ok_status();
}

Result<std::optional<std::string>> read_token_file(const std::filesystem::path& path) {
  auto content = platform::read_whole_file(path);
  if (auto* error = std::get_if<platform::OsError>(&content)) {
    if (error->not_found) return std::optional<std::string>();
    return could_not_read(path, error->text);
  }
  const std::string& text = std::get<std::string>(content);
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
