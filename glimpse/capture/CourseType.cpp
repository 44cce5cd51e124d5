#include "glimpse/capture/CourseType.h"

std::atomic<std::int32_t> g_courseType{0};
