#pragma once

#include "base/args.h"
#include "cli/argument_parser.h"
#include "cli/grammar.h"

namespace tavrin {

// The grammar of tavrin-cli: every option and command, in help order, each
// command with the builder of its Command.
const ProgramDefinition& tavrin_grammar();

// The Args record of a command line the engine has read against
// tavrin_grammar(): it has checked presence, types and ranges already.
Args build_args(const ParsedCommandLine& parsed);

}  // namespace tavrin
