// The library's one assertion macro: violated preconditions and failed
// allocations end the program with the run-time report
// "Assertion failed at FILE line N: CONDITION" on standard error.
#ifndef QX_ASSERT_H
#define QX_ASSERT_H

#ifdef __cplusplus
extern "C" {
#endif
[[noreturn]] void qx_assert_fail(const char *file, int line, const char *cond);
#ifdef __cplusplus
}
#endif

#define QX_ASSERT(cond) \
  ((cond) ? (void)0 : qx_assert_fail(__FILE__, __LINE__, #cond))

#endif  // QX_ASSERT_H
