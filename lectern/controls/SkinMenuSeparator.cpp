#include "lectern/controls/SkinMenuSeparator.h"

CSkinMenuSeparator::~CSkinMenuSeparator() = default;
