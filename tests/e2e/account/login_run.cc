/*
 * Runs the CLI in the background through the sandbox and waits on its standard error until the
 * sign-in address line is whole, then waits for the run to end. A free function splits an
 * address's query into raw key and value pairs, in order.
 */
#include "e2e/account/login_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string_view>

namespace tavrin::e2e {
namespace {

constexpr std::string_view kAddressIntro = "Approve Tavrin CLI in your browser:\n  ";

// The address after the intro, once its line is complete.
std::optional<std::string> address_in(const std::string& err) {
  const std::size_t intro = err.find(kAddressIntro);
  if (intro == std::string::npos) return std::nullopt;
  const std::size_t start = intro + kAddressIntro.size();
  // The address counts only once the newline after it has arrived, so a half-written address keeps
  // the result nullopt and the wait goes on.
  const std::size_t end = err.find('\n', start);
  if (end == std::string::npos) return std::nullopt;
  return err.substr(start, end - start);
}

}  // namespace

LoginRun::LoginRun(const CliSandbox& sandbox, const std::vector<std::string>& args)
    : process_(sandbox.start(args)) {}

std::string LoginRun::sign_in_address(std::chrono::milliseconds limit) {
  const auto seen = [](const CliResult& so_far) { return address_in(so_far.err).has_value(); };
  // The predicate only reports whether the address is there, so the address is read again from
  // so_far().
  if (process_->wait_until(seen, limit)) return *address_in(process_->so_far().err);
  ADD_FAILURE() << "no sign-in address on standard error; it showed: " << process_->so_far().err;
  return "";
}

CliResult LoginRun::finish(std::chrono::milliseconds limit) { return process_->finish(limit); }

std::vector<std::pair<std::string, std::string>> query_pairs(const std::string& address) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const std::size_t question = address.find('?');
  if (question == std::string::npos) return pairs;
  std::string_view rest = std::string_view(address).substr(question + 1);
  while (!rest.empty()) {
    const std::string_view piece = rest.substr(0, rest.find('&'));
    const std::size_t equals = piece.find('=');
    pairs.emplace_back(
        std::string(piece.substr(0, equals)),
        equals == std::string_view::npos ? "" : std::string(piece.substr(equals + 1)));
    // For "a?x=1&y", the first piece "x=1" gives (x,1) and drops four characters. The second piece
    // "y" has no '=' and gives (y,""). min stops the last step from overrunning when no '&'
    // follows.
    rest.remove_prefix(std::min(rest.size(), piece.size() + 1));
  }
  return pairs;
}

}  // namespace tavrin::e2e
