#include "framework/system/TimeText.h"

#include <cstdio>

std::string TimeString(std::time_t when)
{
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[64];
    std::snprintf(text, sizeof(text), "%4d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string CurrentTimeString()
{
    return TimeString(std::time(nullptr));
}
