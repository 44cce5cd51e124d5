#include "SwfTrace.h"

void SwfTrace(const char* /*format*/, ...)
{
}
