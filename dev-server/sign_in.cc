/*
 * Runs the browser sign-in in two steps. authorize checks the query, then either approves at once
 * or keeps the attempt under a random request id and shows the consent page. decide takes that
 * page's form, removes the waiting attempt and redirects to the callback with a code or an
 * access_denied error. approve records each code with its challenge. exchange spends the code,
 * checks the verifier's S256 digest against that challenge and issues a token from the given
 * TokenSet.
 */
#include "sign_in.h"

#include <algorithm>
#include <cctype>

#include "crypto_text.h"

namespace tavrin::dev {
namespace {

constexpr std::size_t kChallengeLength = 43;  // base64url of a SHA-256 digest

bool is_challenge(std::string_view text) {
  return text.size() == kChallengeLength && std::all_of(text.begin(), text.end(), [](char c) {
           // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
         });
}

// The reason is escaped before it goes into the page; the status is 400.
Reply error_page(std::string_view reason) {
  return html_reply(400,
                    "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                    "<title>Sign-in failed</title></head>\n<body>\n<h1>This sign-in link does "
                    "not work</h1>\n<p>" +
                        html_escape(reason) + "</p>\n</body></html>\n");
}

// Both values are escaped because both come from the query string or from random_url_token, not
// from this page.
Reply consent_page(std::string_view request_id, std::string_view device) {
  return html_reply(
      200,
      "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<title>Sign in to Tavrin</title></head>\n<body>\n<h1>Approve Tavrin CLI?</h1>\n"
      "<p>Tavrin CLI on <strong id=\"device\">" +
          html_escape(device) +
          "</strong> asks to use your Morvane account for your lists and tasks.</p>\n"
          "<form method=\"post\" action=\"/account/authorize/decision/\">\n"
          "<input type=\"hidden\" name=\"request\" value=\"" +
          html_escape(request_id) +
          "\">\n"
          "<button type=\"submit\" id=\"approve\" name=\"decision\" value=\"approve\">"
          "Approve</button>\n"
          "<button type=\"submit\" id=\"deny\" name=\"decision\" value=\"deny\">Deny</button>\n"
          "</form>\n</body></html>\n");
}

ApiAnswer grant_error(std::string error) {
  JsonValue body = JsonValue::object();
  body.set("error", std::move(error));
  return ApiAnswer{400, std::move(body)};
}

std::string with_state(std::string address, const std::optional<std::string>& state) {
  // The address already holds "?" from approve or deny, so the state is joined with "&". It is
  // added only when the query carried one.
  if (state) address += "&state=" + percent_encode(*state);
  return address;
}

}  // namespace

bool is_loopback_callback(std::string_view address) {
  constexpr std::string_view kPrefix = "http://127.0.0.1:";
  constexpr std::string_view kSuffix = "/callback";
  if (!address.starts_with(kPrefix) || !address.ends_with(kSuffix)) return false;
  const std::string_view port =
      address.substr(kPrefix.size(), address.size() - kPrefix.size() - kSuffix.size());
  // A leading zero is refused, so ":08080" and ":0" fail. A five-digit cap keeps stoul in range,
  // and ":65536" passes it but fails the last test.
  if (port.empty() || port.size() > 5 || port[0] == '0' ||
      !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  return std::stoul(std::string(port)) <= 65535;
}

Reply SignIn::authorize(const QueryPairs& query) {
  const auto redirect = query_value(query, "redirect");
  if (!redirect || !is_loopback_callback(*redirect)) {
    return error_page("The address to return to is not this computer's sign-in callback.");
  }
  // A missing app yields nothing, which never equals "list".
  if (query_value(query, "app") != "list") return error_page("The app is not known.");
  const auto challenge = query_value(query, "challenge");
  // The checks run in this order, so an address that is not the callback is reported even if the
  // challenge is also bad.
  if (!challenge || !is_challenge(*challenge)) return error_page("The challenge is missing.");
  Attempt attempt{*redirect, query_value(query, "state"), *challenge};
  // With auto-approve, waiting_ is skipped and the browser goes straight to the callback with a
  // code.
  if (auto_approve_) return redirect_reply(approve(attempt));
  const std::string request_id = random_url_token(16);
  waiting_[request_id] = attempt;
  return consent_page(request_id, query_value(query, "device").value_or("an unnamed device"));
}

Reply SignIn::decide(const QueryPairs& form) {
  const auto request_id = query_value(form, "request");
  const auto found = request_id ? waiting_.find(*request_id) : waiting_.end();
  if (found == waiting_.end()) return error_page("This sign-in request is over.");
  // Copied before the erase, which would leave `found` dangling. A second post with the same
  // request id finds nothing and gets the error page.
  const Attempt attempt = found->second;
  waiting_.erase(found);
  // Any other decision, including a missing one, denies.
  if (query_value(form, "decision") == "approve") return redirect_reply(approve(attempt));
  return redirect_reply(deny(attempt));
}

std::string SignIn::approve(const Attempt& attempt) {
  const std::string code = random_url_token(32);
  codes_[code] = attempt.challenge;
  return with_state(attempt.redirect + "?code=" + percent_encode(code), attempt.state);
}

std::string SignIn::deny(const Attempt& attempt) {
  return with_state(attempt.redirect + "?error=access_denied", attempt.state);
}

ApiAnswer SignIn::exchange(const JsonValue& body, TokenSet& tokens) {
  const JsonValue* code = body.find("code");
  const JsonValue* verifier = body.find("verifier");
  // Here the code is left unspent; only a code that is found gets removed.
  if (code == nullptr || verifier == nullptr || !code->is_string() || !verifier->is_string()) {
    return grant_error("invalid_request");
  }
  const auto found = codes_.find(code->as_string());
  if (found == codes_.end()) return grant_error("invalid_grant");
  const std::string challenge = found->second;
  codes_.erase(found);  // a code is spent by any attempt, right or wrong
  // The verifier's S256 digest must match the challenge stored with the code at approve.
  if (!same_secret(s256_challenge(verifier->as_string()), challenge)) {
    return grant_error("invalid_grant");
  }
  JsonValue answer = JsonValue::object();
  answer.set("token", tokens.issue());
  return ApiAnswer{200, std::move(answer)};
}

}  // namespace tavrin::dev
