// Golden-output checks: a whole output compared with the file that holds
// it, or, with QX_UPDATE_GOLDEN=1 in the environment, written over it.
#ifndef QX_TEST_GOLDEN_H
#define QX_TEST_GOLDEN_H

#include <string>

namespace qxtest {

// Expects actual to equal the content of dir/name (a failure names the
// file); under QX_UPDATE_GOLDEN=1 rewrites dir/name with actual instead.
void expect_golden(const std::string &dir, const std::string &name,
                   const std::string &actual);

}  // namespace qxtest

#endif  // QX_TEST_GOLDEN_H
