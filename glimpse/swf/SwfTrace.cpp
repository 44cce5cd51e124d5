#include "glimpse/swf/SwfTrace.h"

void SwfTrace(const char* /*format*/, ...) {}
