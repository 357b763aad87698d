// Pretty printing of checked JSON text without building its value.
#include <rapidjson/error/error.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_number.h"
#include "json/json_scalar_text.h"
#include "json/json_text_stream.h"
#include "json/json_writer.h"

namespace tavrin {
namespace {

// As for the value: few system calls, and pieces that stay in cache.
constexpr std::size_t kPieceSize = 64 * 1024;

constexpr std::size_t kInsertionSortLimit = 24;

void new_line(std::string& out, std::size_t depth) {
  out.push_back('\n');
  out.append(depth * 2, ' ');
}

// Writes RapidJSON's events as pretty text. Arrays go straight to the pieces;
// an object's members are held, each as its key and its value's text, until the
// object ends and they can be written in key order, the last of equal keys only.
// Nested objects are held inside the text of their member.
class PrettyTextWriter {
 public:
  explicit PrettyTextWriter(const JsonSink& sink) : sink_(sink) {
    out_.reserve(kPieceSize + kPieceSize / 4);
  }

  bool Null() {
    begin_value().append("null");
    return end_value();
  }
  bool Bool(bool value) {
    begin_value().append(value ? "true" : "false");
    return end_value();
  }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    // The text was checked, so every number has a value.
    const std::optional<JsonValue> number = json_number_value(std::string_view(text, length));
    if (!number) return false;
    std::string& out = begin_value();
    if (number->is_unsigned()) {
      append_json_integer(out, number->as_unsigned());
    } else if (number->is_negative()) {
      append_json_integer(out, number->as_negative());
    } else {
      append_json_double(out, number->as_double());
    }
    return end_value();
  }
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(std::int64_t) { return false; }
  bool Uint64(std::uint64_t) { return false; }
  bool Double(double) { return false; }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    append_json_string(begin_value(), std::string_view(text, length));
    return end_value();
  }

  bool Key(const char* text, rapidjson::SizeType length, bool) {
    members_.push_back(Member{keys_.size(), length, 0, 0});
    keys_.append(text, length);
    return true;
  }

  bool StartArray() {
    begin_value().push_back('[');
    open_.push_back(Open{false, 0, 0, 0});
    return true;
  }

  bool EndArray(rapidjson::SizeType) {
    const Open array = open_.back();
    open_.pop_back();
    std::string& out = target();
    if (array.count > 0) new_line(out, open_.size());
    out.push_back(']');
    return end_value();
  }

  bool StartObject() {
    begin_value();
    open_.push_back(Open{true, 0, members_.size(), held_.size()});
    ++objects_open_;
    return true;
  }

  bool EndObject(rapidjson::SizeType) {
    const Open object = open_.back();
    open_.pop_back();
    --objects_open_;
    // Inside another object the text replaces the members it is made of, so it is made aside.
    std::string& out = objects_open_ > 0 ? scratch_ : out_;
    scratch_.clear();
    write_members(out, object.members_begin);
    if (object.members_begin < members_.size())
      keys_.resize(members_[object.members_begin].key_begin);
    members_.resize(object.members_begin);
    held_.resize(object.held_begin);
    if (objects_open_ > 0) held_.append(scratch_);
    return end_value();
  }

  // Hands on the rest and the ending; false when the sink stopped the writing.
  bool finish(std::string_view ending) {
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
    std::size_t key_begin;
    std::size_t key_length;
    std::size_t value_begin;
    std::size_t value_end;
  };

  // Where the text goes: held while any object is open, else the piece being filled.
  std::string& target() { return objects_open_ > 0 ? held_ : out_; }

  // Writes what comes before a value in its container and returns where the value goes.
  std::string& begin_value() {
    std::string& out = target();
    if (open_.empty()) return out;
    Open& open = open_.back();
    if (open.is_object) {
      members_.back().value_begin = out.size();
    } else {
      if (open.count > 0) out.push_back(',');
      new_line(out, open_.size());
      ++open.count;
    }
    return out;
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
    order_.resize(count);
    for (std::size_t i = 0; i < count; ++i) order_[i] = first + i;
    auto key_less = [this](std::size_t a, std::size_t b) { return key(a) < key(b); };
    if (count <= kInsertionSortLimit) {
      for (std::size_t i = 1; i < count; ++i) {
        const std::size_t moving = order_[i];
        std::size_t j = i;
        for (; j > 0 && key_less(moving, order_[j - 1]); --j) order_[j] = order_[j - 1];
        order_[j] = moving;
      }
    } else {
      std::stable_sort(order_.begin(), order_.end(), key_less);
    }
    const std::size_t depth = open_.size();
    bool first_written = true;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = order_[i];
      // Of members sharing a key, the last one in the text stays.
      if (i + 1 < count && key(order_[i + 1]) == key(at)) continue;
      if (!first_written) out.push_back(',');
      first_written = false;
      new_line(out, depth + 1);
      append_json_string(out, key(at));
      out.append(": ");
      const Member& member = members_[at];
      out.append(held_, member.value_begin, member.value_end - member.value_begin);
    }
    new_line(out, depth);
    out.push_back('}');
  }

  const JsonSink& sink_;
  std::string out_;
  std::string held_;
  std::string scratch_;
  std::string keys_;
  std::vector<Member> members_;
  std::vector<Open> open_;
  std::vector<std::size_t> order_;
  std::size_t objects_open_ = 0;
};

// The text was checked: no need to check its UTF-8 again.
constexpr unsigned kPrintFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag;

}  // namespace

bool write_pretty_json(const JsonText& text, std::string_view ending, const JsonSink& sink) {
  JsonTextStream stream(text.text());
  PrettyTextWriter writer(sink);
  rapidjson::Reader reader;
  // Checked text stops early only when the sink stopped it.
  if (reader.Parse<kPrintFlags>(stream, writer).IsError()) return false;
  return writer.finish(ending);
}

}  // namespace tavrin
