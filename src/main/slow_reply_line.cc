#include "main/slow_reply_line.h"

#include <string_view>

#include "platform/platform.h"
#include "platform/terminal_width.h"

namespace tavrin {
namespace {

// A reply that arrives within this time is over before a count would help.
constexpr auto kSlowAfter = std::chrono::milliseconds(500);

}  // namespace

SlowReplyLine::SlowReplyLine(TerminalPerIdObserver& per_id)
    : per_id_(per_id),
      on_terminal_(platform::standard_error_is_terminal() &&
                   platform::environment_variable("TERM") != std::optional<std::string>("dumb")) {}

void SlowReplyLine::received(std::uint64_t bytes) {
  if (!on_terminal_) return;
  const Clock::time_point now = Clock::now();
  if (last_ == 0 || bytes < last_) {
    began_ = now;
    line_.reset();
  }
  last_ = bytes;
  if (now - began_ < kSlowAfter) return;
  if (per_id_.shows_progress()) {
    per_id_.received(bytes);
    return;
  }
  if (!line_) {
    // A failed write of the line is left for the result or error to report.
    line_.emplace([](std::string_view text) { (void)platform::write_standard_error(text); },
                  [] { return platform::standard_error_columns(); });
  }
  line_->show(received_text(bytes));
}

}  // namespace tavrin
