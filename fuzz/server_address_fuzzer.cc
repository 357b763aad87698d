// Runs the server address rule, the --server check, the site address and the
// API path check on arbitrary text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "morvane/server_address.h"
#include "service/server_address.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto checked = tavrin::check_server_address(text);
  if (checked.ok()) {
    // What passes is a non-empty piece of the input, without a final slash, that the rule allows.
    if (checked->empty() || checked->ends_with('/')) std::abort();
    if (text.find(*checked) == std::string_view::npos) std::abort();
    if (!morvane::signin::is_allowed_server_address(*checked)) std::abort();
    const std::string site = tavrin::site_address(*checked);
    if (!checked->starts_with(site) || checked->size() - site.size() > 4) std::abort();
  }
  (void)morvane::signin::is_allowed_server_address(text);
  (void)tavrin::site_address(text);

  const auto path = tavrin::check_api_path(text);
  if (path.ok()) {
    // A path that could leave the collections or name another server was let through.
    const bool in_collection = text.starts_with("todos/") || text.starts_with("categories/");
    if (!in_collection || text.find("..") != std::string_view::npos ||
        text.find('\\') != std::string_view::npos || text.find("://") != std::string_view::npos) {
      std::abort();
    }
  }
  return 0;
}
