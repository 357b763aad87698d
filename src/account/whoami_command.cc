/*
 * Asks the site whom the sign-in token, from the file or standard input, belongs to, and returns
 * the site's JSON answer unchanged on success.
 */
#include "account/account_commands.h"
#include "account/site_answer.h"
#include "json/json_writer.h"
#include "service/http_client.h"
#include "service/http_error.h"
#include "service/server_address.h"
#include "service/token_store.h"

namespace tavrin {
namespace {

constexpr int kWhoamiSeconds = 30;

}  // namespace

Result<JsonValue> run_whoami(const Args& args) {
  // Refused before any network work, since this site endpoint is asked with a sign-in token only.
  if (args.scheme == AuthScheme::kToken) {
    return CliError(
        "whoami asks the site, which knows sign-in tokens only; `lists` works with a personal "
        "access token");
  }
  auto server = check_server_address(args.server);
  if (!server) return std::move(server).error();
  // The token comes from the file or from standard input, as the options choose.
  auto token = load_token(TokenSource{args.token_file, args.token_stdin});
  if (!token) return std::move(token).error();
  auto http = build_http_client(kWhoamiSeconds);
  if (!http) return std::move(http).error();

  HttpRequest request;
  request.method = HttpMethod::kGet;
  request.url = site_address(*server) + "/api/whoami/";
  request.authorization = "Bearer " + *token;
  auto response = (*http)->send(request);
  if (!response) return std::move(response).error();
  // A reply cut short is no answer: its status alone would pass for one.
  if (!response->body_read_ok) return CliError(http_body_error_text(response->url));

  JsonValue answer = site_answer_value(*response);
  // Any 2xx status returns the parsed body, which is null when the body was not JSON.
  if (is_success_status(response->status)) return answer;
  // Any other status quotes the answer as compact JSON, so an error body from the site is shown in
  // full.
  return CliError("Morvane returned " + std::to_string(response->status) + ": " +
                  write_compact_json(answer));
}

}  // namespace tavrin
