/*
 * Declares the login, logout and whoami handlers; each takes the parsed arguments and returns JSON
 * or an error.
 */
#pragma once

#include "base/args.h"
#include "base/result.h"
#include "json/json_value.h"

namespace tavrin {

Result<JsonValue> run_login(const Args& args, const Login& command);
Result<JsonValue> run_logout(const Args& args);
Result<JsonValue> run_whoami(const Args& args);

}  // namespace tavrin
