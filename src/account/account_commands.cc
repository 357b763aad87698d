#include "account/account_commands.h"

namespace tavrin {

// Placeholders until the account commands land.
Result<JsonValue> run_login(const Args&, const Login&) { return CliError("not built yet"); }
Result<JsonValue> run_logout(const Args&) { return CliError("not built yet"); }
Result<JsonValue> run_whoami(const Args&) { return CliError("not built yet"); }

}  // namespace tavrin
