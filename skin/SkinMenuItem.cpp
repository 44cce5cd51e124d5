#include "skin/SkinMenuItem.h"

CSkinMenuItem::~CSkinMenuItem() = default;
