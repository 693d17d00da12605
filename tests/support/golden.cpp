// Golden-output comparison and rewriting (see golden.h).
#include "golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "fixture.h"

namespace qxtest {

// Reports a mismatch as a non-fatal failure, so the test goes on; in update mode nothing is
// compared. A missing golden file reads as empty text.
void expect_golden(const std::string &dir, const std::string &name,
                   const std::string &actual) {
  const char *update = std::getenv("QX_UPDATE_GOLDEN");
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    write_file(dir, name, actual);
    return;
  }
  const std::string path = dir + "/" + name;
  EXPECT_EQ(actual, read_file(path)) << "golden file " << path;
}

}  // namespace qxtest
