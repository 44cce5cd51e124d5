#include "lectern/controls/SkinMenuString.h"

CSkinMenuString::~CSkinMenuString() = default;
