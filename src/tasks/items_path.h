#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tavrin {

struct ItemsFilter {
  std::optional<std::uint64_t> list_id;
  bool open = false;
  bool done = false;
  bool all = false;
  bool shared = false;
};

// "todos/" with the listing query; the pieces always come in the same order.
std::string items_path(const ItemsFilter& filter);

}  // namespace tavrin
