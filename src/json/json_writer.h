#pragma once

// Written by hand rather than by a library's writer: the printed form is part
// of the program's interface and is fixed to the byte (two-space indentation,
// members in key order, the shortest float that reads back the same with a
// ".0" on whole numbers, which characters are escaped and how), and no writer
// on offer produces exactly that.

#include <functional>
#include <string>
#include <string_view>

#include "json/json_text.h"
#include "json/json_value.h"

namespace tavrin {

// Two-space indentation, members in key order; no final line feed.
std::string write_pretty_json(const JsonValue& value);

// Takes the text piece by piece, in order; false stops the writing.
using JsonSink = std::function<bool(std::string_view piece)>;

// The same pretty text and then `ending`, handed to `sink` in pieces of about
// 64 KiB, each ending between two values so that no UTF-8 sequence is split,
// instead of one string as long as the whole text. False when the sink stopped it.
bool write_pretty_json(const JsonValue& value, std::string_view ending, const JsonSink& sink);

// The same pretty text and ending for checked text, as parse_json and the writer
// above would give, written while the text is read a second time: only the
// members of the objects being read are held (to be put in key order), never
// the whole value. False when the sink stopped it.
bool write_pretty_json(const JsonText& text, std::string_view ending, const JsonSink& sink);

// No white space between tokens: request bodies and message details.
std::string write_compact_json(const JsonValue& value);

}  // namespace tavrin
