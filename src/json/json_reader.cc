#include "json/json_reader.h"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace tavrin {
namespace {

// Reads a text that is not null-terminated and may hold NUL bytes; at the end it
// answers '\0' as RapidJSON expects, and the caller checks that the whole text was read.
class TextStream {
 public:
  using Ch = char;

  explicit TextStream(std::string_view text)
      : begin_(text.data()), at_(text.data()), end_(text.data() + text.size()) {}

  Ch Peek() const { return at_ == end_ ? '\0' : *at_; }
  Ch Take() { return at_ == end_ ? '\0' : *at_++; }
  std::size_t Tell() const { return static_cast<std::size_t>(at_ - begin_); }

  // Writing is never asked of an input stream.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  std::size_t PutEnd(Ch*) { return 0; }

 private:
  const char* begin_;
  const char* at_;
  const char* end_;
};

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

// Builds the value from RapidJSON's events with explicit stacks, so nothing
// here recurses however deep the text nests.
class ValueBuilder {
 public:
  bool Null() { return add(JsonValue()); }
  bool Bool(bool value) { return add(JsonValue(value)); }
  bool Int(int value) { return add(JsonValue(value)); }
  bool Uint(unsigned value) { return add(JsonValue(value)); }
  bool Int64(std::int64_t value) { return add(JsonValue(value)); }
  bool Uint64(std::uint64_t value) { return add(JsonValue(value)); }
  // RapidJSON rounds some numbers just beyond the largest float to infinity
  // instead of refusing them as it does larger ones; no JSON number is infinite.
  bool Double(double value) { return std::isfinite(value) && add(JsonValue(value)); }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }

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
    JsonValue::Object members;
    members.reserve(count);
    for (rapidjson::SizeType i = 0; i < count; ++i) {
      members.push_back(JsonMember{std::move(first_key[i]), std::move(first_value[i])});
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
  std::size_t depth_ = 0;
};

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseFullPrecisionFlag;

}  // namespace

std::optional<JsonValue> parse_json(std::string_view text) {
  TextStream stream(text);
  ValueBuilder builder;
  rapidjson::Reader reader;
  rapidjson::ParseResult result = reader.Parse<kParseFlags>(stream, builder);
  // RapidJSON takes a NUL byte for the end of the text; anything left after it is trailing text.
  if (result.IsError() || stream.Tell() != text.size()) return std::nullopt;
  return builder.take_root();
}

}  // namespace tavrin
