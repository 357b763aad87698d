/*
 * Builds the Reply values the service sends: JSON written compactly, HTML pages, redirects, and
 * errors in the {"detail": …} form. to_reply turns an ApiAnswer into a Reply, and any 204 loses
 * its body and content type whatever the answer holds.
 */
#include "reply.h"

#include "json/json_writer.h"

namespace tavrin::dev {

Reply json_reply(int status, const JsonValue& value) {
  return Reply{status, "application/json", write_compact_json(value), {}};
}

Reply to_reply(const ApiAnswer& answer) {
  if (answer.status == 204) return Reply{204, "", "", {}};
  return json_reply(answer.status, answer.body);
}

ApiAnswer detail_answer(int status, std::string detail) {
  JsonValue body = JsonValue::object();
  body.set("detail", std::move(detail));
  return ApiAnswer{status, std::move(body)};
}

ApiAnswer not_found() { return detail_answer(404, "Not found."); }

Reply html_reply(int status, std::string html) {
  return Reply{status, "text/html; charset=utf-8", std::move(html), {}};
}

Reply redirect_reply(std::string location) {
  // No content type, so the reply has no body; the client is sent on by the Location header alone.
  return Reply{302, "", "", {{"Location", std::move(location)}}};
}

}  // namespace tavrin::dev
