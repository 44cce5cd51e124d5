#include "skin/ProgramFolder.h"

std::string g_ExeDir;
