#include "account/account_commands.h"
#include "account/site_answer.h"
#include "platform/platform.h"
#include "service/http_client.h"
#include "service/server_address.h"
#include "service/token_store.h"

namespace tavrin {
namespace {

// Shorter than the usual 30 seconds: signing out locally must not wait long
// on a site that does not answer.
constexpr int kSignOutSeconds = 10;

JsonValue logout_result(bool revoked, const std::filesystem::path& path) {
  JsonValue result = JsonValue::object();
  result.set("revoked", revoked);
  result.set("signedOut", true);
  result.set("tokenFile", platform::path_to_display(path));
  return result;
}

// True only when the site confirmed; every failure just means "not revoked".
bool revoke_at_site(const std::string& site, const std::string& token) {
  auto http = build_http_client(kSignOutSeconds);
  if (!http) return false;
  HttpRequest request;
  request.method = HttpMethod::kPost;
  request.url = site + "/api/sign-out/";
  // The saved token is always a sign-in token, whatever --scheme says.
  request.authorization = "Bearer " + token;
  auto response = (*http)->send(request);
  return response && is_success_status(response->status);
}

}  // namespace

Result<JsonValue> run_logout(const Args& args) {
  auto server = check_server_address(args.server);
  if (!server) return std::move(server).error();
  auto path = token_path(args.token_file);
  if (!path) return std::move(path).error();
  auto token = read_token_file(*path);
  if (!token) return std::move(token).error();
  if (!token->has_value()) return logout_result(false, *path);

  const bool revoked = revoke_at_site(site_address(*server), **token);
  if (Status deleted = delete_token_file(*path); !deleted) return std::move(deleted).error();
  return logout_result(revoked, *path);
}

}  // namespace tavrin
