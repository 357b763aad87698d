#pragma once

// One line on standard error that tells how far a long piece of work has got,
// rewritten in place and erased before anything else is written there. It is
// for a person at a terminal only: nothing a script reads ever holds it.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

// Work on this many requests or fewer is over too soon to need a progress line.
inline constexpr std::size_t kMostRequestsWithoutProgress = 3;

// Whether `total` requests get a progress line: only when standard error is a
// terminal that can erase a line (not TERM=dumb), and only for more than a few.
bool should_show_progress(bool standard_error_is_terminal, std::size_t total,
                          const std::optional<std::string>& term);

// "checking 37 of 200…"
std::string progress_text(std::string_view doing, std::size_t current, std::size_t total);

// "512 bytes received", "12 KiB received", "3.4 MiB received"
std::string received_text(std::uint64_t bytes);

// The text cut to fewer characters than `columns`, so that it never wraps onto
// a second line, which the erase sequence would leave behind.
std::string fit_to_width(std::string_view text, std::optional<int> columns);

class ProgressLine {
 public:
  using Writer = std::function<void(std::string_view bytes)>;
  using Columns = std::function<std::optional<int>()>;

  // `write` puts bytes on the terminal; `columns` says how wide it is now.
  ProgressLine(Writer write, Columns columns);
  ~ProgressLine();  // erases the line if it is shown
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Shows `step` ("checking 3 of 9…") in place of what was shown.
  void show(std::string step);
  // Adds how much of a slow reply has arrived to the step shown.
  void show_received(std::uint64_t bytes);
  // Erases the line (carriage return, erase line) so the next text starts clean.
  void clear();

 private:
  void draw();

  Writer write_;
  Columns columns_;
  std::string step_;
  std::optional<std::uint64_t> received_;
  std::string shown_;
  bool visible_ = false;
};

}  // namespace tavrin
