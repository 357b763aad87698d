#include "main/main_program.h"
#include "platform/platform.h"

// wmain: the arguments arrive as the UTF-16 the system holds, not converted to
// the console's code page.
int wmain(int argc, wchar_t** argv) {
  return tavrin::main_program(tavrin::platform::program_arguments(argc, argv));
}
