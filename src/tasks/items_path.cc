#include "tasks/items_path.h"

#include <vector>

namespace tavrin {

std::string items_path(const ItemsFilter& filter) {
  std::vector<std::string> pieces;
  if (filter.list_id) pieces.push_back("category=" + std::to_string(*filter.list_id));
  if (filter.open) pieces.emplace_back("completed=false");
  if (filter.done) pieces.emplace_back("completed=true");
  if (filter.all || filter.shared) pieces.emplace_back("scope=all");
  if (filter.shared) pieces.emplace_back("shared=1");

  std::string path = "todos/";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    path += i == 0 ? "?" : "&";
    path += pieces[i];
  }
  return path;
}

}  // namespace tavrin
