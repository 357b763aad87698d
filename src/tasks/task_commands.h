#pragma once

#include "base/args.h"
#include "base/result.h"
#include "json/json_value.h"
#include "lists/api_requester.h"
#include "lists/deletion_consent.h"
#include "service/api_client.h"

namespace tavrin {

Result<JsonValue> run_items(ApiClient& api, const Items& command);
Result<JsonValue> run_item(ApiClient& api, const Item& command);
Result<JsonValue> run_add(ApiClient& api, const Add& command);
Result<JsonValue> run_edit(ApiClient& api, const Edit& command);
Result<JsonValue> run_check(ApiClient& api, const Check& command);
Result<JsonValue> run_uncheck(ApiClient& api, const Uncheck& command);
Result<JsonValue> run_delete(ApiClient& api, const Delete& command);

// The same commands over any requester; delete asks through `consent`.
Result<JsonValue> run_items(ApiRequester& api, const Items& command);
Result<JsonValue> run_item(ApiRequester& api, const Item& command);
Result<JsonValue> run_add(ApiRequester& api, const Add& command);
Result<JsonValue> run_edit(ApiRequester& api, const Edit& command);
Result<JsonValue> run_check(ApiRequester& api, const Check& command);
Result<JsonValue> run_uncheck(ApiRequester& api, const Uncheck& command);
Result<JsonValue> run_delete(ApiRequester& api, const Delete& command,
                             const DeletionConsent& consent);

}  // namespace tavrin
