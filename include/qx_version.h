/* qx_version.h: the release of the Quorvex library these headers belong to.
 *
 * The macros give the version a program was compiled against, qx_version()
 * the version of the library it runs with. They follow the project version
 * of the top-level CMakeLists.txt (its configure step refuses a mismatch).
 * The string is static and constant; nothing here needs qxinit().
 */
#ifndef QX_VERSION_H
#define QX_VERSION_H

#define QX_VERSION_MAJOR 0
#define QX_VERSION_MINOR 1
#define QX_VERSION_PATCH 0
#define QX_VERSION_STRING "0.1.0"

#ifdef __cplusplus
extern "C" {
#endif

/* The library's version, "MAJOR.MINOR.PATCH": a static string, never null. */
const char *qx_version(void);

#ifdef __cplusplus
}
#endif

#endif /* QX_VERSION_H */
