/*
 * Tests SIGINT handling by raising the signal inside the process and reading back the installed
 * handler with sigaction.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

#include "platform/interrupt.h"

namespace tavrin::platform {
namespace {

// Passing nullptr as the new action only reads the current SIGINT handler and changes nothing.
sighandler_t current_interrupt_handler() {
  struct sigaction action {};
  ::sigaction(SIGINT, nullptr, &action);
  return action.sa_handler;
}

TEST(Interrupt, TheFirstIsCaughtAndTheDefaultComesBackAfterwards) {
  // The test requires the default disposition at its start, so a handler left over from an earlier
  // test would fail it.
  ASSERT_EQ(current_interrupt_handler(), SIG_DFL);
  catch_interrupt();
  EXPECT_FALSE(interrupt_requested());
  ::raise(SIGINT);
  EXPECT_TRUE(interrupt_requested());
  stop_catching_interrupt();
  EXPECT_EQ(current_interrupt_handler(), SIG_DFL);
  catch_interrupt();  // a new piece of work starts without the old interrupt
  EXPECT_FALSE(interrupt_requested());
  stop_catching_interrupt();
}

// EXPECT_EXIT runs the block in a child process, and the second raise must kill that child by
// SIGINT before _Exit(0) is reached.
TEST(Interrupt, TheSecondEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        catch_interrupt();
        ::raise(SIGINT);
        ::raise(SIGINT);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

// When SIGINT is already ignored, catch_interrupt leaves it ignored: the raise is not recorded,
// and stopping restores SIG_IGN. The test then puts the default back for the tests that follow.
TEST(Interrupt, AnIgnoredInterruptStaysIgnored) {
  ::signal(SIGINT, SIG_IGN);
  catch_interrupt();
  ::raise(SIGINT);
  EXPECT_FALSE(interrupt_requested());
  EXPECT_EQ(current_interrupt_handler(), SIG_IGN);
  stop_catching_interrupt();
  EXPECT_EQ(current_interrupt_handler(), SIG_IGN);
  ::signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace tavrin::platform
