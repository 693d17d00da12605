// qx_version(): the version the library was built as, from the generated
// qx_version.h (the project version in the top-level CMakeLists.txt).
#include "qx_version.h"

const char *qx_version(void) { return QX_VERSION_STRING; }
