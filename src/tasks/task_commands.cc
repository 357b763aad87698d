#include "tasks/task_commands.h"

namespace tavrin {

// Placeholders until the task commands land.
Result<JsonValue> run_items(ApiClient&, const Items&) { return CliError("not built yet"); }
Result<JsonValue> run_item(ApiClient&, const Item&) { return CliError("not built yet"); }
Result<JsonValue> run_add(ApiClient&, const Add&) { return CliError("not built yet"); }
Result<JsonValue> run_edit(ApiClient&, const Edit&) { return CliError("not built yet"); }
Result<JsonValue> run_check(ApiClient&, const Check&) { return CliError("not built yet"); }
Result<JsonValue> run_uncheck(ApiClient&, const Uncheck&) { return CliError("not built yet"); }
Result<JsonValue> run_delete(ApiClient&, const Delete&) { return CliError("not built yet"); }

}  // namespace tavrin
