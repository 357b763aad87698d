#pragma once

// Finds the known name a mistyped word was probably meant to be, for the
// "tip:" lines of usage errors.

#include <optional>
#include <string_view>
#include <vector>

namespace tavrin {

// Jaro-Winkler similarity of two byte strings, ignoring ASCII letter case, from 0 (nothing alike)
// to 1 (equal).
double name_similarity(std::string_view a, std::string_view b);

// The candidate most like `word`, when one is alike enough to be worth proposing.
std::optional<std::string_view> most_similar_name(std::string_view word,
                                                  const std::vector<std::string_view>& candidates);

}  // namespace tavrin
