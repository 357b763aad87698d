#include "json/json_writer.h"

#include "json/json_scalar_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tavrin {
namespace {

constexpr std::string_view kIndentUnit = "  ";

// Big enough that writing costs few system calls, small enough to stay in cache.
constexpr std::size_t kPieceSize = 64 * 1024;

std::size_t container_size(const JsonValue& value) {
  return value.is_array() ? value.as_array().size() : value.as_object().size();
}

std::size_t decimal_length(std::uint64_t value) {
  std::size_t length = 1;
  for (; value >= 10; value /= 10) ++length;
  return length;
}

// Room for the text, close to its final length (exact but for escapes and
// floats), so that the output is allocated once rather than copied as it grows.
std::size_t estimated_length(const JsonValue& root, bool pretty) {
  std::size_t total = 0;
  std::vector<std::pair<const JsonValue*, std::size_t>> pending{{&root, 0}};
  while (!pending.empty()) {
    auto [value, depth] = pending.back();
    pending.pop_back();
    switch (value->kind()) {
      case JsonValue::Kind::kNull:
      case JsonValue::Kind::kBool:
        total += 5;
        break;
      case JsonValue::Kind::kUnsigned:
        total += decimal_length(value->as_unsigned());
        break;
      case JsonValue::Kind::kNegative:
        total += 20;
        break;
      case JsonValue::Kind::kDouble:
        total += 24;
        break;
      case JsonValue::Kind::kString:
        total += value->as_string().size() + 2;
        break;
      case JsonValue::Kind::kArray:
      case JsonValue::Kind::kObject: {
        std::size_t count = container_size(*value);
        total += 2 + count;  // brackets and separators
        if (pretty && count > 0) total += (count + 1) + (count * (depth + 1) + depth) * 2;
        if (value->is_array()) {
          for (const JsonValue& element : value->as_array())
            pending.emplace_back(&element, depth + 1);
        } else {
          for (const JsonMember& member : value->as_object()) {
            total += member.key.size() + (pretty ? 4 : 3);
            pending.emplace_back(&member.value, depth + 1);
          }
        }
        break;
      }
    }
  }
  return total;
}

// Writes with a stack of open containers instead of recursion, so that no
// depth of nesting can exhaust the call stack.
class Writer {
 public:
  explicit Writer(bool pretty) : pretty_(pretty) {}

  std::string write(const JsonValue& root) {
    std::size_t estimate = estimated_length(root, pretty_);
    // Slack for escapes.
    out_.reserve(estimate + estimate / 32 + 64);
    write_value(root);
    while (!open_.empty()) write_next();
    return std::move(out_);
  }

  bool write(const JsonValue& root, std::string_view ending, const JsonSink& sink) {
    // A piece grows past its size by at most one value before it is handed on.
    out_.reserve(kPieceSize + kPieceSize / 4);
    write_value(root);
    while (!open_.empty()) {
      write_next();
      if (out_.size() >= kPieceSize) {
        if (!sink(out_)) return false;
        out_.clear();
      }
    }
    out_.append(ending);
    return sink(out_);
  }

 private:
  struct Open {
    const JsonValue* container;
    std::size_t next;
  };

  void write_value(const JsonValue& value) {
    switch (value.kind()) {
      case JsonValue::Kind::kNull:
        out_.append("null");
        break;
      case JsonValue::Kind::kBool:
        out_.append(value.as_bool() ? "true" : "false");
        break;
      case JsonValue::Kind::kUnsigned:
        append_json_integer(out_, value.as_unsigned());
        break;
      case JsonValue::Kind::kNegative:
        append_json_integer(out_, value.as_negative());
        break;
      case JsonValue::Kind::kDouble:
        append_json_double(out_, value.as_double());
        break;
      case JsonValue::Kind::kString:
        append_json_string(out_, value.as_string());
        break;
      case JsonValue::Kind::kArray:
      case JsonValue::Kind::kObject:
        out_.push_back(value.is_array() ? '[' : '{');
        if (container_size(value) == 0) {
          out_.push_back(value.is_array() ? ']' : '}');
        } else {
          open_.push_back(Open{&value, 0});
        }
        break;
    }
  }

  // Writes the next member or element of the innermost open container, or closes it.
  void write_next() {
    Open& open = open_.back();
    const JsonValue& container = *open.container;
    if (open.next == container_size(container)) {
      open_.pop_back();
      new_line(open_.size());
      out_.push_back(container.is_array() ? ']' : '}');
      return;
    }
    if (open.next > 0) out_.push_back(',');
    new_line(open_.size());
    const std::size_t index = open.next++;
    if (container.is_array()) {
      write_value(container.as_array()[index]);
      return;
    }
    const JsonMember& member = container.as_object()[index];
    append_json_string(out_, member.key);
    out_.append(pretty_ ? ": " : ":");
    write_value(member.value);
  }

  void new_line(std::size_t depth) {
    if (!pretty_) return;
    out_.push_back('\n');
    out_.append(depth * kIndentUnit.size(), ' ');
  }

  bool pretty_;
  std::string out_;
  std::vector<Open> open_;
};

}  // namespace

std::string write_pretty_json(const JsonValue& value) { return Writer(true).write(value); }

bool write_pretty_json(const JsonValue& value, std::string_view ending, const JsonSink& sink) {
  return Writer(true).write(value, ending, sink);
}

std::string write_compact_json(const JsonValue& value) { return Writer(false).write(value); }

}  // namespace tavrin
