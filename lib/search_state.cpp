// Search state shared by the structured search, the text searches and hosts
// that call do_trace: the 0-based sense being searched and whether its header
// has been written.
#include "qx.h"

extern "C" {
int sense = 0;
int prflag = 0;
}
