#include "skin/SkinMenuSeparator.h"

CSkinMenuSeparator::~CSkinMenuSeparator() = default;
