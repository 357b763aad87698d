#pragma once

#include "json/json_value.h"
#include "reply.h"
#include "sign_in.h"
#include "todo_store.h"
#include "token_set.h"

namespace tavrin::dev {

// The emulated Tavrin service and Morvane site, request in, reply out:
//
//   /api/categories/, /api/categories/{id}/   lists (any token, either form)
//   /api/todos/, /api/todos/{id}/             tasks (any token, either form)
//   /api/whoami/, /api/sign-out/              the account (bearer form only)
//   /api/token/                               the sign-in code exchange
//   /account/authorize/                       the browser sign-in page
//
// Anything else is 404 {"detail": "Not found."}. Not thread-safe.
class Service {
 public:
  Reply handle(const ServiceRequest& request);

  TodoStore& store() { return store_; }
  const TodoStore& store() const { return store_; }
  TokenSet& tokens() { return tokens_; }
  const TokenSet& tokens() const { return tokens_; }
  SignIn& sign_in() { return sign_in_; }
  // What /api/whoami/ answers for every token.
  void set_account(JsonValue account) { account_ = std::move(account); }

 private:
  Reply collection(const ServiceRequest& request, bool lists, const QueryPairs& query);
  Reply member(const ServiceRequest& request, bool lists, std::uint64_t id);
  Reply account(const ServiceRequest& request, bool sign_out);

  TodoStore store_;
  TokenSet tokens_;
  SignIn sign_in_;
  JsonValue account_ = default_account();

  static JsonValue default_account();
};

}  // namespace tavrin::dev
