// The end of a child started by in_fresh_process (see fresh_process.h).
#include "fresh_process.h"

#include <cstdio>
#include <cstdlib>

namespace qxtest {

void exit_with_result() {
  const testing::TestResult *result =
      testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = 0; i < result->total_part_count(); ++i) {
    const testing::TestPartResult &part = result->GetTestPartResult(i);
    if (part.failed())
      std::fprintf(stderr, "%s:%d: %s\n", part.file_name(), part.line_number(),
                   part.message());
  }
  std::exit(testing::Test::HasFailure() ? 1 : 0);
}

}  // namespace qxtest
