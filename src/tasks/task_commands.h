#pragma once

#include "base/args.h"
#include "base/result.h"
#include "cli/deletion_consent.h"
#include "json/json_value.h"
#include "json/printable_json.h"
#include "service/api_requester.h"
#include "tasks/per_id_observer.h"

namespace tavrin {

// items and item print the answer as it came.
Result<PrintableJson> run_items(ApiRequester& api, const Items& command);
Result<PrintableJson> run_item(ApiRequester& api, const Item& command);
Result<JsonValue> run_add(ApiRequester& api, const Add& command);
Result<JsonValue> run_edit(ApiRequester& api, const Edit& command);
// check, uncheck and delete tell `observer` of each request and stop when it
// asks; delete asks through `consent` unless --yes was given.
Result<JsonValue> run_check(ApiRequester& api, const Check& command,
                            PerIdObserver& observer = unobserved());
Result<JsonValue> run_uncheck(ApiRequester& api, const Uncheck& command,
                              PerIdObserver& observer = unobserved());
Result<JsonValue> run_delete(ApiRequester& api, const Delete& command,
                             const DeletionConsent& consent,
                             PerIdObserver& observer = unobserved());

}  // namespace tavrin
