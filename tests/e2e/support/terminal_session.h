#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/support/cli_result.h"
#include "e2e/support/process_runner.h"

namespace tavrin::e2e {

// A program running with a pseudo-terminal as its controlling terminal,
// standard input and standard error, while standard output is a separate
// pipe, so that the JSON result can be checked on its own.
//
// The terminal passes the program's bytes through unchanged (no "\r\n"
// translation) and echoes what is typed, so the terminal text holds the
// questions, the typed answers and any error line, in order.
class TerminalSession {
 public:
  TerminalSession(const std::vector<std::string>& argv,
                  const std::vector<std::string>& environment);
  ~TerminalSession();  // kills the program if it is still running
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Waits until the terminal has shown `text` (anywhere in all it has shown
  // so far), for at most `limit`. False, and a test failure, when it has not.
  bool wait_for(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Types `line` and Enter.
  void send_line(std::string_view line);
  // Types the end-of-file key (Ctrl-D) at the start of a line.
  void send_end_of_file();
  // Types the interrupt key (Ctrl-C): the terminal sends SIGINT to the program.
  void send_interrupt();

  // Waits for the program to end (killing it after `limit`, which fails the
  // test). `err` of the result is everything the terminal showed.
  CliResult finish(std::chrono::milliseconds limit = std::chrono::seconds(30));

  // Everything the terminal has shown so far.
  const std::string& terminal_text() const;

 private:
  void type(std::string_view bytes);

  int typing_ = -1;  // the controlling side of the pseudo-terminal, for typing
  std::unique_ptr<RunningProcess> process_;  // none when the terminal could not be had
};

}  // namespace tavrin::e2e
