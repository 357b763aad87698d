#pragma once

#include "base/args.h"
#include "base/result.h"
#include "json/json_value.h"

namespace tavrin {

// Performs the one command of this run.
Result<JsonValue> run(Args args);

}  // namespace tavrin
