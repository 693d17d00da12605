// Runs a test body in a child process started afresh (the test binary re-run
// for the current test alone), for behaviour that only a process's first
// call shows: state the library builds once per process, start-up results
// it keeps. The child's failures are copied to its error stream, which the
// parent shows when the child fails.
#ifndef QX_TEST_FRESH_PROCESS_H
#define QX_TEST_FRESH_PROCESS_H

#include <gtest/gtest.h>

namespace qxtest {

// Ends the child: prints each failed assertion of the current test to
// stderr and exits 1 when there was one, 0 otherwise.
[[noreturn]] void exit_with_result();

template <class Body>
void in_fresh_process(Body body) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        body();
        exit_with_result();
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace qxtest

#endif  // QX_TEST_FRESH_PROCESS_H
