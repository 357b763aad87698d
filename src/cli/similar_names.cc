/*
 * Scores how alike two names are with Jaro similarity plus a bonus for a shared start, ignoring
 * ASCII letter case, and picks the best-scoring candidate above a fixed threshold.
 */
#include "cli/similar_names.h"

#include <algorithm>
#include <cstddef>

namespace tavrin {
namespace {

// Below this, proposals are more often noise than help.
constexpr double kProposalThreshold = 0.8;

// Letter case is the most common slip, so it does not count against a name.
char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_letter(char a, char b) { return folded(a) == folded(b); }

double jaro(std::string_view a, std::string_view b) {
  if (a.empty() && b.empty()) return 1.0;
  if (a.empty() || b.empty()) return 0.0;
  // Letters pair only within reach of the same position: for two 6-letter names the window is 3
  // and the reach 2, so a[i] may pair with b[i-2] to b[i+2]; each letter of b pairs at most once.
  const std::size_t window = std::max(a.size(), b.size()) / 2;
  const std::size_t reach = window > 0 ? window - 1 : 0;
  std::vector<bool> a_matched(a.size(), false);
  std::vector<bool> b_matched(b.size(), false);
  std::size_t matches = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::size_t from = i > reach ? i - reach : 0;
    const std::size_t to = std::min(b.size(), i + reach + 1);
    for (std::size_t j = from; j < to; ++j) {
      if (b_matched[j] || !same_letter(a[i], b[j])) continue;
      a_matched[i] = b_matched[j] = true;
      ++matches;
      break;
    }
  }
  if (matches == 0) return 0.0;
  std::size_t half_transpositions = 0;
  std::size_t j = 0;
  // Matched letters are walked in order in both strings, and each differing pair is half a
  // transposition: MARTHA and MARHTA match all 6, differ twice, so t = 1 and the score is (1 + 1 +
  // 5/6) / 3 ≈ 0.944.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!a_matched[i]) continue;
    while (!b_matched[j]) ++j;
    if (!same_letter(a[i], b[j])) ++half_transpositions;
    ++j;
  }
  const double m = static_cast<double>(matches);
  const double t = static_cast<double>(half_transpositions / 2);
  return (m / static_cast<double>(a.size()) + m / static_cast<double>(b.size()) + (m - t) / m) /
         3.0;
}

}  // namespace

double name_similarity(std::string_view a, std::string_view b) {
  const double similarity = jaro(a, b);
  std::size_t prefix = 0;
  while (prefix < 4 && prefix < a.size() && prefix < b.size() &&
         same_letter(a[prefix], b[prefix])) {
    ++prefix;
  }
  // Each of up to 4 shared leading letters closes a tenth of the gap to 1: MARTHA and MARHTA share
  // 3, giving 0.944 + 0.3 × 0.056 ≈ 0.961.
  return similarity + static_cast<double>(prefix) * 0.1 * (1.0 - similarity);
}

std::optional<std::string_view> most_similar_name(std::string_view word,
                                                  const std::vector<std::string_view>& candidates) {
  std::optional<std::string_view> best;
  // A candidate must score strictly above 0.8; on a tie the earlier one stays, and an empty list
  // yields nothing.
  double best_similarity = kProposalThreshold;
  for (std::string_view candidate : candidates) {
    const double similarity = name_similarity(word, candidate);
    if (similarity > best_similarity) {
      best = candidate;
      best_similarity = similarity;
    }
  }
  return best;
}

}  // namespace tavrin
