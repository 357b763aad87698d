// Parses arbitrary bytes; whatever parses must print in both layouts to text
// that parses back to the same value and prints the same again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/json_reader.h"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = tavrin::parse_json(text);
  if (!value) return 0;
  check_round_trip(*value, tavrin::write_pretty_json);
  check_round_trip(*value, tavrin::write_compact_json);
  return 0;
}
