#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cli/progress_line.h"
#include "tasks/per_id_observer.h"

namespace tavrin {

// check, uncheck and delete as the person at the terminal sees them: a
// progress line on standard error when it is a terminal, and Ctrl-C taken as
// "stop after the request in flight" from the first request to the last.
class TerminalPerIdObserver final : public PerIdObserver {
 public:
  TerminalPerIdObserver() = default;
  ~TerminalPerIdObserver() override;
  TerminalPerIdObserver(const TerminalPerIdObserver&) = delete;
  TerminalPerIdObserver& operator=(const TerminalPerIdObserver&) = delete;

  void started(PerIdWork work, std::size_t total) override;
  void sending(std::size_t done) override;
  bool stop_requested() override;
  void finished() override;

  // How much of the reply in flight has arrived, for a slow one.
  void received(std::uint64_t bytes);
  // Whether the progress line is on the terminal now.
  bool shows_progress() const { return line_.has_value(); }

 private:
  bool working_ = false;
  const char* doing_ = "";
  std::size_t total_ = 0;
  std::optional<ProgressLine> line_;
};

}  // namespace tavrin
