#include "publishing/ProgramVersion.h"

std::string g_AppVersion;
