#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace tavrin {

// Objects in answers are small: below this, members are sorted by insertion,
// with no buffer, where std::stable_sort would allocate one.
inline constexpr std::size_t kInsertionSortLimit = 24;

// Fills `order` with the positions first .. first + count - 1 of an object's
// members, sorted by `less` with equal keys kept in the order of the text (so
// that the last of them, the one that stays, comes last). Sorting positions
// rather than members moves each member once, into its place.
template <class Index, class Less>
void order_members(std::vector<Index>& order, Index first, std::size_t count, Less less) {
  order.resize(count);
  std::iota(order.begin(), order.end(), first);
  if (count > kInsertionSortLimit) {
    std::stable_sort(order.begin(), order.end(), less);
    return;
  }
  for (std::size_t i = 1; i < count; ++i) {
    const Index moving = order[i];
    std::size_t j = i;
    for (; j > 0 && less(moving, order[j - 1]); --j) order[j] = order[j - 1];
    order[j] = moving;
  }
}

}  // namespace tavrin
