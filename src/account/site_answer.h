#pragma once

#include "json/json_value.h"
#include "service/http_client.h"

namespace tavrin {

// The body of an answer from the site's account endpoints as JSON; null when
// it is empty, was not read in full, or is not JSON.
JsonValue site_answer_value(const HttpResponse& response);

inline bool is_success_status(int status) { return status >= 200 && status <= 299; }

}  // namespace tavrin
