// Force-included into every library source (-include): the published
// headers are read with default visibility, so exactly their declarations
// are exported from libqx.so; everything else of the library is hidden.
#pragma GCC visibility push(default)
#include "qx.h"
#include "qx_api.h"
#ifdef __cplusplus
#include "quorvex/quorvex.hpp"
#endif
#include "qx_version.h"
#pragma GCC visibility pop
