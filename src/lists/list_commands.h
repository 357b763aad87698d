#pragma once

#include <string>
#include <string_view>

#include "base/args.h"
#include "base/result.h"
#include "json/json_value.h"
#include "lists/api_requester.h"
#include "lists/deletion_consent.h"
#include "lists/list_fields.h"
#include "service/api_client.h"

namespace tavrin {

Result<JsonValue> run_lists(ApiClient& api);
Result<JsonValue> run_create_list(ApiClient& api, const CreateList& command);
Result<JsonValue> run_rename_list(ApiClient& api, const RenameList& command);
Result<JsonValue> run_delete_list(ApiClient& api, const DeleteList& command);

// The same commands over any requester; delete-list asks through `consent`.
Result<JsonValue> run_lists(ApiRequester& api);
Result<JsonValue> run_create_list(ApiRequester& api, const CreateList& command);
Result<JsonValue> run_rename_list(ApiRequester& api, const RenameList& command);
Result<JsonValue> run_delete_list(ApiRequester& api, const DeleteList& command,
                                  const DeletionConsent& consent);

}  // namespace tavrin
