#include "skin/SkinMenuString.h"

CSkinMenuString::~CSkinMenuString() = default;
