/*
 * Declares the list commands: each takes the request channel and its parsed command, and returns
 * the JSON value to print or an error.
 */
#pragma once

#include "base/args.h"
#include "base/result.h"
#include "cli/deletion_consent.h"
#include "json/json_value.h"
#include "service/api_requester.h"

namespace tavrin {

Result<JsonValue> run_lists(ApiRequester& api);
Result<JsonValue> run_create_list(ApiRequester& api, const CreateList& command);
Result<JsonValue> run_rename_list(ApiRequester& api, const RenameList& command);
// Asks through `consent` unless --yes was given.
Result<JsonValue> run_delete_list(ApiRequester& api, const DeleteList& command,
                                  const DeletionConsent& consent);

}  // namespace tavrin
