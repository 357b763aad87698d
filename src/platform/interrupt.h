#pragma once

// Ctrl-C during work that must not be cut off in the middle of a request.

namespace tavrin::platform {

// From now on, the first Ctrl-C (SIGINT; Ctrl-C or Ctrl-Break in a Windows
// console) only raises the flag that interrupt_requested() reads; a second one
// ends the program at once, as Ctrl-C always does. An interrupt that is
// ignored already (a job started in the background) stays ignored.
void catch_interrupt();

// True once Ctrl-C was pressed since catch_interrupt().
bool interrupt_requested();

// Gives Ctrl-C back its previous effect (ending the program).
void stop_catching_interrupt();

}  // namespace tavrin::platform
