#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/support/child_process.h"
#include "e2e/support/cli_result.h"

namespace tavrin::e2e {

// How a run's standard streams are set up. Standard output and standard error
// are read to their end.
struct RunOptions {
  // Piped in, then the pipe is closed. Without it, standard input is /dev/null.
  std::optional<std::string> stdin_text{};
  // Standard input read from this file instead of /dev/null (/dev/zero for one
  // that never ends); stdin_text takes precedence.
  std::optional<std::string> stdin_file{};
  // Standard input not open at all (takes precedence over stdin_text).
  bool stdin_closed = false;
  // Standard output is a pipe whose reader has already gone, so writing to it
  // fails (a closed pipe, as in `tavrin-cli lists | head -c0`).
  bool stdout_closed = false;
  // Standard output, or standard error, is a pseudo-terminal (not the
  // controlling one, with the system's default settings); what it shows is
  // read as that stream. At most one of the two.
  bool stdout_on_terminal = false;
  bool stderr_on_terminal = false;
  // The most address space the program may map, to make it run out of memory.
  std::optional<std::uint64_t> address_space_limit{};
  // Safety net only: a run still going after this is killed and the test fails.
  std::chrono::milliseconds limit = std::chrono::seconds(60);
};

// A program started in the background whose standard output and standard
// error are collected as they come, so that a test can act on what it has
// shown so far (a sign-in address, a question, a server's first line).
class RunningProcess {
 public:
  // Starts argv[0] (a path) with exactly `environment` ("NAME=value" entries)
  // and the streams of `options` (stdout_closed and stdin_text included).
  RunningProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const RunOptions& options = {});
  // Starts argv[0] with the streams `child` names; reads `out_reader` and
  // `err_reader`, which it then owns. The caller keeps and closes the child's ends.
  RunningProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const detail::ChildStreams& child, int out_reader, int err_reader);
  ~RunningProcess();  // kills the program if it is still running
  RunningProcess(const RunningProcess&) = delete;
  RunningProcess& operator=(const RunningProcess&) = delete;

  // Collects output until `seen` holds for what came so far, the program has
  // closed both streams, or `limit` passes; returns whether `seen` holds.
  bool wait_until(const std::function<bool(const CliResult&)>& seen,
                  std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Sends `signal_number` to the program.
  void send_signal(int signal_number) const;

  // Collects both streams to their end and waits for the program (killed after
  // `limit`, which fails the test).
  CliResult finish(std::chrono::milliseconds limit = std::chrono::seconds(30));

  // What the program has shown so far.
  const CliResult& so_far() const { return result_; }

 private:
  void start(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
             const detail::ChildStreams& child);
  // Reads whatever is ready and writes what standard input takes, waiting at
  // most until `deadline` for something to happen.
  void pump(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  int in_ = -1;  // the writing end of standard input while stdin_text is pending
  std::string pending_input_;
  bool finished_ = false;
  CliResult result_;
};

// Runs argv[0] (a path) with exactly `environment` ("NAME=value" entries) and
// collects standard output, standard error and the exit status.
CliResult run_process(const std::vector<std::string>& argv,
                      const std::vector<std::string>& environment, const RunOptions& options = {});

}  // namespace tavrin::e2e
