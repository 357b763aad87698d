#pragma once

#include <string>
#include <string_view>

#include "base/args.h"
#include "base/result.h"
#include "json/json_value.h"
#include "service/api_client.h"

namespace tavrin {

Result<std::string> check_list_name(std::string_view name);
Result<std::string> check_colour(std::string_view colour);

Result<JsonValue> run_lists(ApiClient& api);
Result<JsonValue> run_create_list(ApiClient& api, const CreateList& command);
Result<JsonValue> run_rename_list(ApiClient& api, const RenameList& command);
Result<JsonValue> run_delete_list(ApiClient& api, const DeleteList& command);

}  // namespace tavrin
