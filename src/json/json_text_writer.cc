// Pretty printing of checked JSON text without building its value. The text
// was checked, so this reads it without checking anything again.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "json/json_number.h"
#include "json/json_reader.h"
#include "json/json_scalar_text.h"
#include "json/json_writer.h"
#include "json/member_order.h"

namespace tavrin {
namespace {

// As for the value: few system calls, and pieces that stay in cache.
constexpr std::size_t kPieceSize = 64 * 1024;

// A line feed and the indentation of the deepest nesting, to append a prefix of in one copy.
constexpr std::size_t kDeepestIndent = 2 * (kMaxJsonDepth + 1);
constexpr std::array<char, 1 + kDeepestIndent> kLineFeedAndIndent = [] {
  std::array<char, 1 + kDeepestIndent> text{};
  text.fill(' ');
  text[0] = '\n';
  return text;
}();

void new_line(std::string& out, std::size_t depth) {
  out.append(kLineFeedAndIndent.data(), 1 + 2 * depth);
}

bool is_white_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

unsigned hex_value(char c) {
  if (c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

unsigned read_hex4(const char* at) {
  return hex_value(at[0]) << 12 | hex_value(at[1]) << 8 | hex_value(at[2]) << 4 | hex_value(at[3]);
}

// The bytes a string token means, from just after its opening quote; `at` ends
// just after the closing quote. Escapes are well formed and surrogates paired.
void decode_string(const char*& at, std::string& out) {
  for (;;) {
    const char c = *at++;
    if (c == '"') return;
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    const char escape = *at++;
    switch (escape) {
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        char32_t code_point = read_hex4(at);
        at += 4;
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
          // The low surrogate's escape follows: "\uDC00".
          code_point = 0x10000 + ((code_point - 0xD800) << 10) + (read_hex4(at + 2) - 0xDC00);
          at += 6;
        }
        append_utf8(out, code_point);
        break;
      }
      default:  // '"', '\\' and '/' stand for themselves
        out.push_back(escape);
        break;
    }
  }
}

// Where a string token whose opening quote is at `at - 1` ends (its closing
// quote), and whether it holds an escape; `end` is the end of the text.
const char* string_end(const char* at, const char* end, bool& escaped) {
  escaped = false;
  // Eight bytes at a time while none is a quote or a backslash.
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  while (end - at >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    const std::uint64_t quotes = word ^ (kOnes * '"');
    const std::uint64_t backslashes = word ^ (kOnes * '\\');
    // A zero byte in either marks the character sought (the classic test, exact for "none").
    if ((((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes)) & kHighBits) break;
    at += sizeof word;
  }
  for (;; ++at) {
    const char c = *at;
    if (c == '"') return at;
    if (c == '\\') {
      escaped = true;
      ++at;  // the escaped character, a quote perhaps
    }
  }
}

bool is_number_character(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Key order is byte order; keys are short, so a loop beats a call to memcmp.
bool bytes_less(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
  }
  return a.size() < b.size();
}

// Reads the text once, writing its pretty text as it goes. Arrays go straight
// to the pieces; an object's members are held, each as its key and its value's
// text, until the object ends and they can be written in key order, the last of
// equal keys only. Nested objects are held inside the text of their member.
class PrettyTextWriter {
 public:
  PrettyTextWriter(std::string_view text, const JsonSink& sink)
      : at_(text.data()), end_(text.data() + text.size()), sink_(sink) {
    out_.reserve(kPieceSize + kPieceSize / 4);
  }

  // False when the sink stopped the writing.
  bool write(std::string_view ending) {
    skip_white_space();
    if (!write_value()) return false;
    while (!open_.empty()) {
      skip_white_space();
      const char c = *at_;
      if (c == ']' || c == '}') {
        ++at_;
        if (!(c == ']' ? close_array() : close_object())) return false;
        continue;
      }
      if (c == ',') {
        ++at_;
        skip_white_space();
      }
      if (open_.back().is_object) read_key();
      begin_value();
      if (!write_value()) return false;
    }
    out_.append(ending);
    return sink_(out_);
  }

 private:
  struct Open {
    bool is_object;
    std::size_t count;          // elements of an array so far
    std::size_t members_begin;  // an object's first entry in members_
    std::size_t held_begin;     // where an object's members' text starts in held_
  };

  struct Member {
    std::size_t key_begin;  // in keys_
    std::size_t key_length;
    bool key_escaped;  // a key without escapes is written as it came
    std::size_t value_begin;
    std::size_t value_end;
  };

  void skip_white_space() {
    while (is_white_space(*at_)) ++at_;
  }

  // Where the text goes: held while any object is open, else the piece being filled.
  std::string& target() { return objects_open_ > 0 ? held_ : out_; }

  // Writes what comes before a value in its container.
  void begin_value() {
    Open& open = open_.back();
    if (open.is_object) {
      members_.back().value_begin = held_.size();
      return;
    }
    std::string& out = target();
    if (open.count > 0) out.push_back(',');
    new_line(out, open_.size());
    ++open.count;
  }

  bool end_value() {
    if (!open_.empty() && open_.back().is_object) {
      members_.back().value_end = held_.size();
      return true;
    }
    if (objects_open_ > 0 || out_.size() < kPieceSize) return true;
    if (!sink_(out_)) return false;
    out_.clear();
    return true;
  }

  // A scalar, written whole, or the opening of a container.
  bool write_value() {
    std::string& out = target();
    switch (*at_) {
      case '[':
        ++at_;
        out.push_back('[');
        open_.push_back(Open{false, 0, 0, 0});
        return true;
      case '{':
        ++at_;
        open_.push_back(Open{true, 0, members_.size(), held_.size()});
        ++objects_open_;
        return true;
      case 'n':
        at_ += 4;
        out.append("null");
        break;
      case 't':
        at_ += 4;
        out.append("true");
        break;
      case 'f':
        at_ += 5;
        out.append("false");
        break;
      case '"':
        write_string(out);
        break;
      default:
        write_number(out);
        break;
    }
    return end_value();
  }

  void write_string(std::string& out) {
    const char* begin = ++at_;
    bool escaped = false;
    const char* end = string_end(begin, end_, escaped);
    if (!escaped) {
      // Checked text holds no control character or quote unescaped: as it came.
      out.append(begin - 1, end + 1);
      at_ = end + 1;
      return;
    }
    decoded_.clear();
    decode_string(at_, decoded_);
    append_json_string(out, decoded_);
  }

  void write_number(std::string& out) {
    const char* begin = at_;
    bool integer = true;
    for (; is_number_character(*at_); ++at_) {
      if (*at_ == '.' || *at_ == 'e' || *at_ == 'E') integer = false;
    }
    const std::string_view number(begin, static_cast<std::size_t>(at_ - begin));
    // An integer of up to 18 digits fits either integer type, and JSON allows no
    // leading zeros: it is written as it came, but for "-0", the integer zero.
    if (integer && number.size() <= 18 && number != "-0") {
      out.append(number);
      return;
    }
    const std::optional<JsonValue> value = json_number_value(number);
    if (value->is_unsigned()) {
      append_json_integer(out, value->as_unsigned());
    } else if (value->is_negative()) {
      append_json_integer(out, value->as_negative());
    } else {
      append_json_double(out, value->as_double());
    }
  }

  void read_key() {
    const char* begin = ++at_;
    bool escaped = false;
    const char* end = string_end(begin, end_, escaped);
    const std::size_t key_begin = keys_.size();
    if (escaped) {
      decode_string(at_, keys_);
    } else {
      keys_.append(begin, end);
      at_ = end + 1;
    }
    members_.push_back(Member{key_begin, keys_.size() - key_begin, escaped, 0, 0});
    skip_white_space();
    ++at_;  // the colon
    skip_white_space();
  }

  bool close_array() {
    const Open array = open_.back();
    open_.pop_back();
    std::string& out = target();
    if (array.count > 0) new_line(out, open_.size());
    out.push_back(']');
    return end_value();
  }

  bool close_object() {
    const Open object = open_.back();
    open_.pop_back();
    --objects_open_;
    // Inside another object the text replaces the members it is made of, so it is made aside.
    std::string& out = objects_open_ > 0 ? scratch_ : out_;
    scratch_.clear();
    write_members(out, object.members_begin);
    if (object.members_begin < members_.size()) {
      keys_.resize(members_[object.members_begin].key_begin);
    }
    members_.resize(object.members_begin);
    held_.resize(object.held_begin);
    if (objects_open_ > 0) held_.append(scratch_);
    return end_value();
  }

  std::string_view key(std::size_t member) const {
    return std::string_view(keys_).substr(members_[member].key_begin, members_[member].key_length);
  }

  // The object whose members start at `first`, in key order, the last of equal keys only.
  void write_members(std::string& out, std::size_t first) {
    const std::size_t count = members_.size() - first;
    out.push_back('{');
    if (count == 0) {
      out.push_back('}');
      return;
    }
    order_members(order_, first, count,
                  [this](std::size_t a, std::size_t b) { return bytes_less(key(a), key(b)); });
    const std::size_t depth = open_.size();
    bool first_written = true;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = order_[i];
      // Of members sharing a key, the last one in the text stays.
      if (i + 1 < count && key(order_[i + 1]) == key(at)) continue;
      if (!first_written) out.push_back(',');
      first_written = false;
      new_line(out, depth + 1);
      const Member& member = members_[at];
      if (member.key_escaped) {
        append_json_string(out, key(at));
      } else {
        out.push_back('"');
        out.append(key(at));
        out.push_back('"');
      }
      out.append(": ");
      out.append(held_, member.value_begin, member.value_end - member.value_begin);
    }
    new_line(out, depth);
    out.push_back('}');
  }

  const char* at_;
  const char* end_;
  const JsonSink& sink_;
  std::string out_;
  std::string held_;
  std::string scratch_;
  std::string keys_;
  std::string decoded_;
  std::vector<Member> members_;
  std::vector<Open> open_;
  std::vector<std::size_t> order_;
  std::size_t objects_open_ = 0;
};

}  // namespace

bool write_pretty_json(const JsonText& text, std::string_view ending, const JsonSink& sink) {
  return PrettyTextWriter(text.text(), sink).write(ending);
}

}  // namespace tavrin
