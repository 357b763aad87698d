#include "lists/list_commands.h"

#include "lists/list_reference.h"

namespace tavrin {

// Placeholders until the list commands land.
Result<std::uint64_t> resolve_list(ApiClient&, std::string_view) { return CliError("not built yet"); }
Result<std::string> check_list_name(std::string_view) { return CliError("not built yet"); }
Result<std::string> check_colour(std::string_view) { return CliError("not built yet"); }
Result<JsonValue> run_lists(ApiClient&) { return CliError("not built yet"); }
Result<JsonValue> run_create_list(ApiClient&, const CreateList&) { return CliError("not built yet"); }
Result<JsonValue> run_rename_list(ApiClient&, const RenameList&) { return CliError("not built yet"); }
Result<JsonValue> run_delete_list(ApiClient&, const DeleteList&) { return CliError("not built yet"); }

}  // namespace tavrin
