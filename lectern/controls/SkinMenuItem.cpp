#include "lectern/controls/SkinMenuItem.h"

CSkinMenuItem::~CSkinMenuItem() = default;
