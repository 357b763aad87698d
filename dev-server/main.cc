// tavrin-dev-server: the emulated Tavrin service for local development.
//
//   tavrin-dev-server [--port N] [--token TOKEN]... [--token-file FILE]... [--auto-approve]
//                     [--seed] [--log]
//
// Listens on 127.0.0.1 only, prints its API base address (what
// `tavrin-cli --server` takes) as the first line of standard output, and
// serves until it is interrupted or terminated.

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "dev_server.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: tavrin-dev-server [--port N] [--token TOKEN]... [--token-file FILE]... "
    "[--auto-approve]\n"
    "                         [--seed] [--log]\n"
    "\n"
    "  --port N           the port on 127.0.0.1; 0 (the default) picks a free one\n"
    "  --token TOKEN      a token the API accepts (repeatable)\n"
    "  --token-file FILE  tokens the API accepts, one a line; keeps them out of the\n"
    "                     process list (repeatable)\n"
    "  --auto-approve     the sign-in page approves at once, without asking\n"
    "  --seed             start with a few example lists and tasks\n"
    "  --log              one line per request on standard error\n";

// Filled by the argument loop in main, then handed to the server before it starts.
struct Options {
  int port = 0;
  std::vector<std::string> tokens;
  bool auto_approve = false;
  bool seed = false;
  bool log = false;
};

// Prints the message, a blank line and the usage text on standard error. It returns 2, kept apart
// from the 1 that main returns when a token file or the port fails.
int usage_error(std::string_view message) {
  std::cerr << "tavrin-dev-server: " << message << "\n\n" << kUsage;
  return 2;
}

// Only plain digits, at most five of them, so the sum cannot overflow an int. For example "70000"
// passes the length test but fails the range test, and "+80" and "" are refused. On failure `port`
// is left as it was.
bool parse_port(std::string_view text, int& port) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value > 65535) return false;
  port = value;
  return true;
}

// Adds each non-blank line of the file, without its surrounding blanks.
bool read_token_lines(const char* path, std::vector<std::string>& tokens) {
  // A file that cannot be opened fails the run. Carriage returns count as blanks, so a line "  abc
  // \r" adds "abc".
  std::ifstream file(path);
  if (!file) return false;
  for (std::string line; std::getline(file, line);) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) continue;
    const auto last = line.find_last_not_of(" \t\r");
    // last - first + 1 is the trimmed length.
    tokens.push_back(line.substr(first, last - first + 1));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // When a value-taking option is the last argument it matches none of its branches, so a
    // trailing "--port" is reported as an unexpected argument.
    const bool has_value = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--port" && has_value) {
      if (!parse_port(argv[++i], options.port)) return usage_error("--port takes 0 to 65535");
    } else if (arg == "--token" && has_value) {
      // Tokens from --token and --token-file pile up in command-line order; duplicates are kept.
      options.tokens.emplace_back(argv[++i]);
    } else if (arg == "--token-file" && has_value) {
      const char* path = argv[++i];
      if (!read_token_lines(path, options.tokens)) {
        std::cerr << "tavrin-dev-server: could not read " << path << "\n";
        return 1;
      }
    } else if (arg == "--auto-approve") {
      options.auto_approve = true;
    } else if (arg == "--seed") {
      options.seed = true;
    } else if (arg == "--log") {
      options.log = true;
    } else {
      return usage_error("unexpected argument '" + std::string(arg) + "'");
    }
  }

  // Wait for the end in this thread: block the signals before any thread starts.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGHUP);
  // Threads created later inherit this mask, so the three signals stay pending for the sigwait
  // below instead of reaching a server thread.
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  // A write to a client that has gone away then returns an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);

  tavrin::dev::DevServer server;
  for (std::string& token : options.tokens) server.add_token(std::move(token));
  server.set_auto_approve(options.auto_approve);
  server.set_logging(options.log);
  // Runs before start, so the examples exist before the first request can arrive.
  if (options.seed) server.seed_examples();
  if (!server.start(options.port)) {
    std::cerr << "tavrin-dev-server: could not listen on 127.0.0.1:" << options.port << "\n";
    return 1;
  }
  // std::endl flushes, so a parent reading a pipe sees the address at once.
  std::cout << server.api_base() << std::endl;

  int received = 0;
  // Returns on the first of the three signals; which one it was is not used. The server is then
  // stopped and the exit status is 0.
  sigwait(&stop_signals, &received);
  server.stop();
  return 0;
}
