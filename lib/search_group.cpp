// Grouped searches: relative groups, cousin groups and their output.
// (Placeholder until the grouping rules land: writes nothing.)
#include "qx.h"

extern "C" void relatives(IndexEntry *, int) {}
