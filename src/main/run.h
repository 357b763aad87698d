#pragma once

#include "base/args.h"
#include "base/result.h"
#include "json/printable_json.h"

namespace tavrin {

// Performs the one command of this run.
Result<PrintableJson> run(Args args);

}  // namespace tavrin
