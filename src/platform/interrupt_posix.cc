#include "platform/interrupt.h"

#include <signal.h>

#include <atomic>

namespace tavrin::platform {
namespace {

// Only a lock-free atomic may be touched by a signal handler.
static_assert(std::atomic<bool>::is_always_lock_free);
std::atomic<bool> interrupted{false};

struct sigaction previous_action {};
bool catching = false;

void on_interrupt(int) { interrupted.store(true); }

}  // namespace

void catch_interrupt() {
  if (catching) return;
  interrupted.store(false);
  struct sigaction current {};
  if (::sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  ::sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the handler runs once; the next SIGINT has its default effect.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  if (::sigaction(SIGINT, &action, &previous_action) == 0) catching = true;
}

bool interrupt_requested() { return interrupted.load(); }

void stop_catching_interrupt() {
  if (!catching) return;
  ::sigaction(SIGINT, &previous_action, nullptr);
  catching = false;
}

}  // namespace tavrin::platform
