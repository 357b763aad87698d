#include "platform/interrupt.h"

#include <windows.h>

#include <atomic>

namespace tavrin::platform {
namespace {

// The console calls the handler on a thread of its own.
std::atomic<bool> interrupted{false};
bool catching = false;

BOOL WINAPI on_console_control(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  // The second one goes on to the default handler, which ends the program.
  if (interrupted.exchange(true)) return FALSE;
  return TRUE;
}

}  // namespace

void catch_interrupt() {
  if (catching) return;
  interrupted.store(false);
  if (::SetConsoleCtrlHandler(on_console_control, TRUE)) catching = true;
}

bool interrupt_requested() { return interrupted.load(); }

void stop_catching_interrupt() {
  if (!catching) return;
  ::SetConsoleCtrlHandler(on_console_control, FALSE);
  catching = false;
}

}  // namespace tavrin::platform
