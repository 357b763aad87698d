/*
 * Issues random tokens into the set and checks Authorization headers against it. check splits the
 * header at its first blank, accepts the scheme "Bearer" in any letter case and "Token" unless
 * bearer_only, and returns the known token or a 401 refusal that names the first rule broken.
 */
#include "token_set.h"

#include <algorithm>
#include <cctype>

#include "crypto_text.h"

namespace tavrin::dev {
namespace {

bool same_word(std::string_view a, std::string_view b) {
  // Compares bytes without regard to case; the unsigned char casts keep bytes above 127 from
  // reaching tolower as negative values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

TokenSet::Check refuse(std::string detail) {
  ApiAnswer answer = detail_answer(401, std::move(detail));
  return TokenSet::Check{std::nullopt, std::move(answer)};
}

}  // namespace

std::string TokenSet::issue() {
  std::string token = random_url_token(32);
  tokens_.insert(token);
  return token;
}

TokenSet::Check TokenSet::check(const std::string& authorization, bool bearer_only) const {
  const std::size_t blank = authorization.find(' ');
  const std::string_view scheme = std::string_view(authorization).substr(0, blank);
  const bool known_scheme =
      same_word(scheme, "Bearer") || (!bearer_only && same_word(scheme, "Token"));
  if (!known_scheme) return refuse("Authentication credentials were not provided.");
  // A header of just "Bearer", with no blank, leaves an empty token.
  const std::string token = blank == std::string::npos ? "" : authorization.substr(blank + 1);
  if (token.empty()) return refuse("Invalid token header. No credentials provided.");
  if (token.find(' ') != std::string::npos) {
    return refuse("Invalid token header. Token string should not contain spaces.");
  }
  if (!tokens_.contains(token)) return refuse("Invalid token.");
  return Check{token, {}};
}

}  // namespace tavrin::dev
