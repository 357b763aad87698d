#pragma once

#include <map>
#include <optional>
#include <string>

#include "reply.h"
#include "token_set.h"
#include "url_text.h"

namespace tavrin::dev {

// The site's browser sign-in: the page that asks the user to approve a
// device, and the exchange of the code it hands out for a token.
//
// The page only ever sends codes to a loopback callback of the form
// http://127.0.0.1:{port}/callback; any other redirect address is refused
// with an error page, so a crafted link cannot carry a code elsewhere. Each
// code is bound to the S256 challenge of its request and works once.
class SignIn {
 public:
  void set_auto_approve(bool on) { auto_approve_ = on; }

  // GET /account/authorize/?redirect=…&device=…&app=list&challenge=…&state=…
  Reply authorize(const QueryPairs& query);
  // POST /account/authorize/decision/ with the page's form (request, decision).
  Reply decide(const QueryPairs& form);
  // POST /api/token/ with {"code": …, "verifier": …}.
  ApiAnswer exchange(const JsonValue& body, TokenSet& tokens);

 private:
  struct Attempt {
    std::string redirect;
    std::optional<std::string> state;
    std::string challenge;
  };

  // The callback address with a fresh code, or with the refusal.
  std::string approve(const Attempt& attempt);
  static std::string deny(const Attempt& attempt);

  bool auto_approve_ = false;
  std::map<std::string, Attempt> waiting_;    // by request id, until the user decides
  std::map<std::string, std::string> codes_;  // code to challenge, until exchanged
};

// Whether `address` is http://127.0.0.1:{port}/callback with a port from 1 to 65535.
bool is_loopback_callback(std::string_view address);

}  // namespace tavrin::dev
