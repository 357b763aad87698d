#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "cli/progress_line.h"
#include "main/terminal_per_id_observer.h"

namespace tavrin {

// How much has arrived of a reply that is slow to come, on a terminal only:
// on the progress line of check, uncheck and delete when it is shown, else on
// a line of its own that is erased when this is dropped.
class SlowReplyLine {
 public:
  explicit SlowReplyLine(TerminalPerIdObserver& per_id);
  SlowReplyLine(const SlowReplyLine&) = delete;
  SlowReplyLine& operator=(const SlowReplyLine&) = delete;

  // The body of the reply in flight has reached `bytes`; a smaller count than
  // before means the next reply has begun.
  void received(std::uint64_t bytes);

 private:
  using Clock = std::chrono::steady_clock;

  TerminalPerIdObserver& per_id_;
  bool on_terminal_;
  std::uint64_t last_ = 0;
  Clock::time_point began_{};
  std::optional<ProgressLine> line_;
};

}  // namespace tavrin
