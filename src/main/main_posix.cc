/*
 * POSIX entry point that passes the converted arguments to main_program for the whole run.
 */
#include "main/main_program.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  return tavrin::main_program(tavrin::platform::program_arguments(argc, argv));
}
