// Parses arbitrary bytes; whatever parses must print in both layouts to text
// that parses back to the same value and prints the same again. The check of
// text without building its value must take exactly what parses, and print it
// to the same pretty text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/json_reader.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "json/json_writer.h"

namespace {

using Writer = std::string (*)(const tavrin::JsonValue&);

void check_round_trip(const tavrin::JsonValue& value, Writer write) {
  const std::string printed = write(value);
  const auto reparsed = tavrin::parse_json(printed);
  if (!reparsed) std::abort();                    // the writer wrote text the reader refuses
  if (!(*reparsed == value)) std::abort();        // the text means another value
  if (write(*reparsed) != printed) std::abort();  // printing is not stable
}

// The same pretty text, and line feed, as the value printed in pieces gives.
void check_text_printing(const tavrin::JsonText& text, const tavrin::JsonValue& value) {
  std::string from_text;
  std::string from_value;
  if (!tavrin::write_pretty_json(text, "\n", [&](std::string_view piece) {
        from_text += piece;
        return true;
      })) {
    std::abort();
  }
  if (!tavrin::write_pretty_json(value, "\n", [&](std::string_view piece) {
        from_value += piece;
        return true;
      })) {
    std::abort();
  }
  if (from_text != from_value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = tavrin::parse_json(text);
  const auto checked = tavrin::JsonText::check(std::string(text));
  if (value.has_value() != checked.has_value()) std::abort();  // the check and the reader disagree
  if (!value) return 0;
  check_text_printing(*checked, *value);
  check_round_trip(*value, tavrin::write_pretty_json);
  check_round_trip(*value, tavrin::write_compact_json);
  return 0;
}
