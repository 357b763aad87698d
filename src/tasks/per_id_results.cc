/*
 * Collects one JSON entry per id worked on and turns them into the command's outcome; entries keep
 * the order they were added in, and failures are counted for finish.
 */
#include "tasks/per_id_results.h"

#include <string>
#include <utility>

#include "json/json_writer.h"

namespace tavrin {
namespace {

JsonValue member_or(const JsonValue& answer, const char* key, JsonValue fallback) {
  const JsonValue* member = answer.find(key);
  // The answer's own member wins even when it is null; the fallback is used only when the key is
  // absent.
  return member != nullptr ? *member : std::move(fallback);
}

}  // namespace

void PerIdResults::add_completed(std::uint64_t id, const JsonValue& answer, bool sent) {
  JsonValue entry = JsonValue::object();
  entry.set("completed", member_or(answer, "completed", sent));
  entry.set("id", id);
  entry.set("title", member_or(answer, "title", nullptr));
  entries_.push_back(std::move(entry));
}

void PerIdResults::add_deleted(std::uint64_t id) {
  JsonValue entry = JsonValue::object();
  entry.set("deleted", true);
  entry.set("id", id);
  entries_.push_back(std::move(entry));
}

void PerIdResults::add_failed(std::uint64_t id, const CliError& error) {
  JsonValue entry = JsonValue::object();
  entry.set("error", error.message);
  entry.set("id", id);
  entries_.push_back(std::move(entry));
  // Only failures raise the counter, so finish can tell full success from partial success.
  ++failed_;
}

Result<JsonValue> PerIdResults::finish() && {
  if (failed_ == 0) return std::move(entries_);
  const std::size_t total = entries_.as_array().size();
  // With 1 failure among 3 entries this gives "1 of 3 refused: [...]", with all three entries
  // written compactly.
  return CliError(std::to_string(failed_) + " of " + std::to_string(total) +
                  " refused: " + write_compact_json(entries_));
}

CliError PerIdResults::interrupted(std::size_t total) && {
  const std::size_t done = entries_.as_array().size();
  return CliError("interrupted after " + std::to_string(done) + " of " + std::to_string(total) +
                      ": " + write_compact_json(entries_),
                  kExitInterrupted);
}

}  // namespace tavrin
