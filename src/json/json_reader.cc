#include "json/json_reader.h"

#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "json/float_text.h"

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

// Whether a number text that std::from_chars found out of range is too large
// (beyond the largest float) rather than too small (below the least subnormal):
// the power of ten of its first non-zero digit is at least 0 for the former.
bool is_beyond_largest_float(std::string_view number) {
  const std::size_t exponent_mark = std::min(number.find_first_of("eE"), number.size());
  const std::string_view mantissa = number.substr(0, exponent_mark);
  const std::size_t first_digit = mantissa.front() == '-' ? 1 : 0;
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first_nonzero = mantissa.find_first_not_of("0.", first_digit);
  if (first_nonzero == std::string_view::npos) return false;  // zero is never out of range
  // Digits before the point count down from power (integer digits - 1); after it, from -1.
  long long power = static_cast<long long>(point) - static_cast<long long>(first_nonzero) - 1;
  if (first_nonzero > point) ++power;
  long long exponent = 0;
  if (exponent_mark < number.size()) {
    std::size_t at = exponent_mark + 1;
    const bool negative = number[at] == '-';
    if (number[at] == '-' || number[at] == '+') ++at;
    // An exponent beyond this bound decides the answer alone.
    constexpr long long kBound = 1'000'000'000;
    for (; at < number.size() && exponent < kBound; ++at)
      exponent = exponent * 10 + (number[at] - '0');
    if (negative) exponent = -exponent;
  }
  return power + exponent >= 0;
}

// The value of a number token that RapidJSON checked against the JSON grammar:
// an unsigned integer when it is a non-negative integer that fits, a negative
// integer when it is a negative integer that fits, else the nearest float;
// nothing when it lies beyond the float range. "-0" is the integer zero.
std::optional<JsonValue> number_value(std::string_view number) {
  const char* begin = number.data();
  const char* end = begin + number.size();
  const bool is_integer = number.find_first_of(".eE") == std::string_view::npos;
  if (is_integer) {
    if (number.front() != '-') {
      std::uint64_t value = 0;
      if (std::from_chars(begin, end, value).ec == std::errc()) return JsonValue(value);
    } else {
      std::int64_t value = 0;
      if (std::from_chars(begin, end, value).ec == std::errc()) return JsonValue(value);
    }
  }
  const FloatReading reading = read_float_text(number);
  if (reading.kind == FloatTextKind::kValue) return JsonValue(reading.value);
  if (reading.kind != FloatTextKind::kOutOfRange || is_beyond_largest_float(number)) {
    return std::nullopt;
  }
  // Below the least subnormal: zero, keeping the sign.
  return JsonValue(number.front() == '-' ? -0.0 : 0.0);
}

constexpr std::size_t kInsertionSortLimit = 24;

// Builds the value from RapidJSON's events with explicit stacks, so nothing
// here recurses however deep the text nests.
class ValueBuilder {
 public:
  bool Null() { return add(JsonValue()); }
  bool Bool(bool value) { return add(JsonValue(value)); }
  // Numbers arrive as their text (RapidJSON's own conversion of floats is not
  // exact and can read past the digits); a number beyond the float range is no
  // JSON this program can hold.
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    std::optional<JsonValue> value = number_value(std::string_view(text, length));
    return value && add(std::move(*value));
  }
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }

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
    // Sorting positions rather than members moves each member once, into its place.
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), rapidjson::SizeType{0});
    auto key_less = [&](rapidjson::SizeType a, rapidjson::SizeType b) {
      return first_key[a] < first_key[b];
    };
    if (count <= kInsertionSortLimit) {
      // Objects in answers are small: no buffer, as std::stable_sort would allocate.
      for (std::size_t i = 1; i < count; ++i) {
        const rapidjson::SizeType moving = order_[i];
        std::size_t j = i;
        for (; j > 0 && key_less(moving, order_[j - 1]); --j) order_[j] = order_[j - 1];
        order_[j] = moving;
      }
    } else {
      std::stable_sort(order_.begin(), order_.end(), key_less);
    }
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

constexpr unsigned kParseFlags = rapidjson::kParseIterativeFlag |
                                 rapidjson::kParseValidateEncodingFlag |
                                 rapidjson::kParseNumbersAsStringsFlag;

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
