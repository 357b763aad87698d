#pragma once

// Starting and reaping child processes; shared by the pipe and terminal runners.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "e2e/support/cli_result.h"

namespace tavrin::e2e::detail {

// The descriptors a child gets as 0, 1 and 2; -1 leaves that one closed.
struct ChildStreams {
  int in = -1;
  int out = -1;
  int err = -1;
  // Makes `in` (a terminal) the child's controlling terminal in a new session.
  bool controlling_terminal = false;
  // The most address space the child may map (RLIMIT_AS), when set.
  std::optional<std::uint64_t> address_space_limit{};
};

// Forks and executes argv[0] with exactly `environment`; every other
// descriptor is closed in the child and signals are back to their defaults.
// Returns the process id, or -1 (after reporting a test failure).
pid_t start_child(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                  const ChildStreams& streams);

// Waits for the child until `deadline`; kills it after that. Fills status,
// signal and timed_out (which the caller judges).
void reap_child(pid_t pid, std::chrono::steady_clock::time_point deadline, CliResult& result);

// Milliseconds left until `deadline`, for poll(); never negative.
int poll_timeout(std::chrono::steady_clock::time_point deadline);

// Closes `fd` when open and marks it closed (-1).
void close_fd(int& fd);

// Appends what `fd` has ready to `into`; closes it at its end (or at EIO, which
// is how a pseudo-terminal whose other side has gone reports its end).
void read_ready(int& fd, std::string& into);

}  // namespace tavrin::e2e::detail
