#include "service/server_address.h"

#include "base/text.h"
#include "morvane/server_address.h"

namespace tavrin {

Result<std::string> check_server_address(std::string_view raw) {
  std::string_view text = trim_white_space(raw);
  while (text.ends_with('/')) text.remove_suffix(1);
  if (text.empty() || !morvane::signin::is_allowed_server_address(text)) {
    return CliError("--server must use HTTPS or a local development address");
  }
  return std::string(text);
}

std::string site_address(std::string_view checked) {
  constexpr std::string_view kApiSuffix = "/api";
  // Only one suffix is removed: ".../api/api" keeps one "/api". This relies on
  // check_server_address having already stripped the final slashes.
  if (checked.ends_with(kApiSuffix)) checked.remove_suffix(kApiSuffix.size());
  return std::string(checked);
}

Status check_api_path(std::string_view path) {
  const bool in_collection = path.starts_with("todos/") || path.starts_with("categories/");
  // Anything that could climb out of the collections or name another server.
  const bool leaves = path.find("..") != std::string_view::npos ||
                      path.find('\\') != std::string_view::npos ||
                      path.find("://") != std::string_view::npos;
  if (!in_collection || leaves) return CliError("refused an API path outside Tavrin");
  return ok_status();
}

}  // namespace tavrin
