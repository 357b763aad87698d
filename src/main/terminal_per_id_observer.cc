/*
 * Shows check, uncheck and delete on standard error, and turns Ctrl-C into a stop request while
 * the work lasts. started arms interrupt catching and may open a progress line. sending and
 * received update that line. finished, which the destructor also runs, erases the line and stops
 * catching interrupts.
 */
#include "main/terminal_per_id_observer.h"

#include <string_view>

#include "platform/interrupt.h"
#include "platform/platform.h"
#include "platform/terminal_width.h"

namespace tavrin {
namespace {

const char* doing(PerIdWork work) {
  switch (work) {
    case PerIdWork::kChecking:
      return "checking";
    case PerIdWork::kUnchecking:
      return "unchecking";
    case PerIdWork::kDeleting:
      return "deleting";
  }
  // Fallback for a value outside the three named cases.
  return "working";
}

}  // namespace

TerminalPerIdObserver::~TerminalPerIdObserver() { finished(); }

void TerminalPerIdObserver::started(PerIdWork work, std::size_t total) {
  working_ = true;
  doing_ = doing(work);
  total_ = total;
  platform::catch_interrupt();
  if (should_show_progress(platform::standard_error_is_terminal(), total,
                           platform::environment_variable("TERM"))) {
    // A failed write of the progress line is left for the final one to report.
    line_.emplace([](std::string_view bytes) { (void)platform::write_standard_error(bytes); },
                  [] { return platform::standard_error_columns(); });
  }
}

void TerminalPerIdObserver::sending(std::size_t done) {
  // done + 1 numbers the request now being sent, so the first send, with done 0, shows 1 of the
  // total.
  if (line_) line_->show(progress_text(doing_, done + 1, total_));
}

bool TerminalPerIdObserver::stop_requested() { return platform::interrupt_requested(); }

void TerminalPerIdObserver::finished() {
  // A call after the work has already finished, such as the destructor's, does nothing.
  if (!working_) return;
  line_.reset();  // erases the line before the outcome is written
  platform::stop_catching_interrupt();
  working_ = false;
}

void TerminalPerIdObserver::received(std::uint64_t bytes) {
  if (line_) line_->show_received(bytes);
}

}  // namespace tavrin
