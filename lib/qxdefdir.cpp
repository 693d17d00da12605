// The bundled database directory, fixed when the library is built: the
// build tree's copy, or the installed one (see lib/CMakeLists.txt).
#include "qxinternal.h"

#ifndef QX_DICT_DIR
#define QX_DICT_DIR "dict"
#endif

const char *qx::default_dict_dir() { return QX_DICT_DIR; }
