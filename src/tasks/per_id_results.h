#pragma once

#include <cstddef>
#include <cstdint>

#include "base/cli_error.h"
#include "base/result.h"
#include "json/json_value.h"

namespace tavrin {

// One entry per id, in the order worked on; a failed id does not stop the rest.
class PerIdResults {
 public:
  // check/uncheck: the answer's "completed" (else the value sent) and "title" (else null).
  void add_completed(std::uint64_t id, const JsonValue& answer, bool sent);
  void add_deleted(std::uint64_t id);
  void add_failed(std::uint64_t id, const CliError& error);

  // The array when every id succeeded, else "{failed} of {total} refused: {results}".
  Result<JsonValue> finish() &&;

  // The entries so far, when the user stopped the work before all `total` ids
  // were sent: "interrupted after {done} of {total}: {results}", exit status 130.
  CliError interrupted(std::size_t total) &&;

 private:
  JsonValue entries_ = JsonValue::array();
  std::size_t failed_ = 0;
};

}  // namespace tavrin
