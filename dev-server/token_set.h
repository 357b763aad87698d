#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "reply.h"

namespace tavrin::dev {

// The tokens the service accepts: development tokens given at start-up,
// tokens issued by the sign-in exchange, personal access tokens. The API
// takes any of them in either form, "Bearer {token}" or "Token {token}"; the
// site's account endpoints take the bearer form only.
class TokenSet {
 public:
  void add(std::string token) { tokens_.insert(std::move(token)); }
  bool remove(const std::string& token) { return tokens_.erase(token) > 0; }
  bool contains(const std::string& token) const { return tokens_.contains(token); }
  // A new random token, added to the set.
  std::string issue();

  // The token of an Authorization header that carries a known one, or the
  // 401 answer that refuses it.
  struct Check {
    std::optional<std::string> token;
    ApiAnswer refusal;
  };
  Check check(const std::string& authorization, bool bearer_only) const;

 private:
  std::set<std::string, std::less<>> tokens_;
};

}  // namespace tavrin::dev
