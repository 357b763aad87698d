/*
 * Makes the texts of a one-line progress display and redraws it in place through a caller's
 * writer. ProgressLine joins the current step and byte count on each draw and cuts them to the
 * width the columns callback reports at that moment. It remembers what it last drew, so clear
 * erases only a visible line and an unchanged text is not written again.
 */
#include "cli/progress_line.h"

#include <utility>

namespace tavrin {
namespace {

// Carriage return, then erase the whole line: the cursor ends at its start.
constexpr std::string_view kEraseLine = "\r\x1b[2K";

// UTF-8 continuation bytes have the form 10xxxxxx and every other byte begins a character, so
// counting these counts characters, not bytes.
bool starts_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

}  // namespace

bool should_show_progress(bool standard_error_is_terminal, std::size_t total,
                          const std::optional<std::string>& term) {
  // With the limit of 3, a run of 3 requests gets no line and one of 4 does; an unset or empty
  // TERM still allows it.
  if (!standard_error_is_terminal || total <= kMostRequestsWithoutProgress) return false;
  return !(term && *term == "dumb");
}

std::string progress_text(std::string_view doing, std::size_t current, std::size_t total) {
  return std::string(doing) + " " + std::to_string(current) + " of " + std::to_string(total) +
         "\xE2\x80\xA6";
}

std::string received_text(std::uint64_t bytes) {
  constexpr std::uint64_t kKiB = 1024;
  constexpr std::uint64_t kMiB = 1024 * kKiB;
  if (bytes < kKiB) return std::to_string(bytes) + " bytes received";
  if (bytes < kMiB) return std::to_string(bytes / kKiB) + " KiB received";
  // Tenths are truncated, not rounded: 3,565,158 bytes gives 35,651,580 / 1,048,576 = 34 tenths,
  // shown as 3.4 MiB; likewise 1,536 bytes shows 1 KiB.
  const std::uint64_t tenths = bytes * 10 / kMiB;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MiB received";
}

std::string fit_to_width(std::string_view text, std::optional<int> columns) {
  if (!columns) return std::string(text);
  // The last column is left free: a line that fills it wraps on some terminals.
  const int room = *columns - 1;
  if (room <= 0) return "";
  int characters = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (!starts_character(text[at])) continue;
    // The cut falls before the byte that would begin character room + 1, so a multi-byte character
    // is never split; with 10 columns, 9 characters stay.
    if (characters == room) return std::string(text.substr(0, at));
    ++characters;
  }
  return std::string(text);
}

ProgressLine::ProgressLine(Writer write, Columns columns)
    : write_(std::move(write)), columns_(std::move(columns)) {}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::show(std::string step) {
  step_ = std::move(step);
  // A new step drops the byte count of the previous reply.
  received_.reset();
  draw();
}

void ProgressLine::show_received(std::uint64_t bytes) {
  received_ = bytes;
  draw();
}

void ProgressLine::clear() {
  if (!visible_) return;
  write_(kEraseLine);
  visible_ = false;
  shown_.clear();
}

void ProgressLine::draw() {
  std::string text = step_;
  if (received_) text += (text.empty() ? "" : ", ") + received_text(*received_);
  text = fit_to_width(text, columns_());
  // A reply arriving in many small pieces would otherwise redraw the same text.
  if (visible_ && text == shown_) return;
  // Each draw erases first, so a shorter text leaves nothing of a longer one behind.
  write_(std::string(kEraseLine) + text);
  shown_ = std::move(text);
  visible_ = true;
}

}  // namespace tavrin
