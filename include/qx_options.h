/* qx_options.h: settings of the global-state interface (qx.h) beyond the
 * flags that qx.h declares.
 *
 * Conventions:
 *  1. Scope. A setting belongs to the process's default database and
 *     context, the one qx.h's calls work on; the handle-based interface
 *     (qx_api.h) and the C++ interface are not affected.
 *  2. Threads. Like everything of qx.h, a setting is not guarded: set it
 *     from the thread that makes the calls, between calls.
 *  3. Lifetime. A setting holds until it is set again; qxinit and
 *     re_qxinit keep it. Nothing here needs qxinit().
 */
#ifndef QX_OPTIONS_H
#define QX_OPTIONS_H

#ifdef __cplusplus
extern "C" {
#endif

/* Whether findtheinfo_ds fills qxsns, the sense number of each word, in the
 * target records its pointer traces read: 1 (the default) yes, 0 no (each
 * qxsns entry of a target is then 0). Every other field of the result is
 * the same either way. A program that never reads the sense numbers turns
 * them off and saves one index search per target word. Returns the
 * setting as it was before the call; any non-zero value counts as 1. */
int qx_set_trace_sense_numbers(int on);

#ifdef __cplusplus
}
#endif

#endif /* QX_OPTIONS_H */
