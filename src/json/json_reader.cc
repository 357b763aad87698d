#include "json/json_reader.h"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "base/text.h"
#include "json/json_number.h"
#include "json/json_text_stream.h"
#include "json/member_order.h"

namespace tavrin {
namespace {

// The input's UTF-8 is checked by RapidJSON, but a "\udc00" escape without a
// high surrogate before it is turned into the bytes of a lone surrogate,
// which no valid UTF-8 holds (ED followed by A0 to BF).
bool holds_lone_surrogate(const char* text, std::size_t length) {
  const char* end = text + length;
  for (const char* at = text; at != end; ++at) {
    at = static_cast<const char*>(std::memchr(at, '\xED', static_cast<std::size_t>(end - at)));
    if (at == nullptr) return false;
    if (at + 1 != end && static_cast<unsigned char>(at[1]) >= 0xA0) return true;
  }
  return false;
}

// Numbers are read as their text (kParseNumbersAsStringsFlag), so RapidJSON's
// own number events never come.
struct NumbersAsText {
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }
};

// Builds the value from RapidJSON's events with explicit stacks, so nothing
// here recurses however deep the text nests.
class ValueBuilder : public NumbersAsText {
 public:
  bool Null() { return add(JsonValue()); }
  bool Bool(bool value) { return add(JsonValue(value)); }
  // Numbers arrive as their text (RapidJSON's own conversion of floats is not
  // exact and can read past the digits); a number beyond the float range is no
  // JSON this program can hold.
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    std::optional<JsonValue> value = json_number_value(std::string_view(text, length));
    return value && add(std::move(*value));
  }

  bool String(const char* text, rapidjson::SizeType length, bool) {
    if (holds_lone_surrogate(text, length)) return false;
    return add(JsonValue(std::string(text, length)));
  }

  bool Key(const char* text, rapidjson::SizeType length, bool) {
    if (holds_lone_surrogate(text, length)) return false;
    keys_.emplace_back(text, length);
    return true;
  }

  bool StartArray() { return open(); }
  bool StartObject() { return open(); }

  bool EndArray(rapidjson::SizeType count) {
    --depth_;
    auto first = values_.end() - static_cast<std::ptrdiff_t>(count);
    JsonValue::Array elements(std::make_move_iterator(first),
                              std::make_move_iterator(values_.end()));
    values_.erase(first, values_.end());
    values_.emplace_back(std::move(elements));
    return true;
  }

  bool EndObject(rapidjson::SizeType count) {
    --depth_;
    auto first_value = values_.end() - static_cast<std::ptrdiff_t>(count);
    auto first_key = keys_.end() - static_cast<std::ptrdiff_t>(count);
    order_members(
        order_, rapidjson::SizeType{0}, count,
        [&](rapidjson::SizeType a, rapidjson::SizeType b) { return first_key[a] < first_key[b]; });
    JsonValue::Object members;
    members.reserve(count);
    for (std::size_t i = 0; i < order_.size(); ++i) {
      const rapidjson::SizeType at = order_[i];
      // Of members sharing a key, the last one in the text stays.
      if (i + 1 < order_.size() && first_key[order_[i + 1]] == first_key[at]) continue;
      members.push_back(JsonMember{std::move(first_key[at]), std::move(first_value[at])});
    }
    values_.erase(first_value, values_.end());
    keys_.erase(first_key, keys_.end());
    values_.push_back(JsonValue::object(std::move(members)));
    return true;
  }

  // The one value of a text that parsed completely.
  JsonValue take_root() { return std::move(values_.back()); }

 private:
  bool add(JsonValue value) {
    values_.push_back(std::move(value));
    return true;
  }

  bool open() {
    if (depth_ == kMaxJsonDepth) return false;
    ++depth_;
    return true;
  }

  std::vector<JsonValue> values_;
  std::vector<std::string> keys_;
  std::vector<rapidjson::SizeType> order_;
  std::size_t depth_ = 0;
};

bool is_fraction_or_exponent(char c) { return c == '.' || c == 'e' || c == 'E'; }

// Checks the text as ValueBuilder reads it, building nothing: the same
// refusals, without a single allocation per value.
class TextChecker : public NumbersAsText {
 public:
  bool Null() { return true; }
  bool Bool(bool) { return true; }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    // Integers of up to 18 digits are the common case and always fit.
    const std::string_view number(text, length);
    if (length <= 18 && std::none_of(number.begin(), number.end(), is_fraction_or_exponent)) {
      return true;
    }
    return json_number_value(number).has_value();
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    return !holds_lone_surrogate(text, length);
  }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    return !holds_lone_surrogate(text, length);
  }
  bool StartArray() { return open(); }
  bool StartObject() { return open(); }
  bool EndArray(rapidjson::SizeType) { return close(); }
  bool EndObject(rapidjson::SizeType) { return close(); }

 private:
  bool open() {
    if (depth_ == kMaxJsonDepth) return false;
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }

  std::size_t depth_ = 0;
};

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;

// Whether the handler took the whole text.
template <unsigned flags, typename Handler>
bool read_whole_text(std::string_view text, Handler& handler) {
  JsonTextStream stream(text);
  rapidjson::Reader reader;
  rapidjson::ParseResult result = reader.Parse<flags>(stream, handler);
  // RapidJSON takes a NUL byte for the end of the text; anything left after it is trailing text.
  return !result.IsError() && stream.Tell() == text.size();
}

}  // namespace

std::optional<JsonValue> parse_json(std::string_view text) {
  ValueBuilder builder;
  if (!read_whole_text<kParseFlags>(text, builder)) return std::nullopt;
  return builder.take_root();
}

bool is_json_text(std::string_view text) {
  // Checking the UTF-8 of the whole text first, a word at a time, refuses what
  // RapidJSON's slower check inside strings refuses: any other byte beyond
  // ASCII is outside the grammar anyway.
  if (!is_valid_utf8(text)) return false;
  TextChecker checker;
  return read_whole_text<kParseFlags & ~rapidjson::kParseValidateEncodingFlag>(text, checker);
}

}  // namespace tavrin
