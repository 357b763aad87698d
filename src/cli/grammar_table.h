#pragma once

#include "cli/grammar.h"

namespace tavrin {

// The grammar of tavrin-cli: every option and command, in help order.
const ProgramDefinition& tavrin_grammar();

}  // namespace tavrin
