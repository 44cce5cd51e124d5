#pragma once

#include <string>

// One usage event: its name, a description and the local time it happened
// ("%4d-%02d-%02d %02d:%02d:%02d").
struct LogEvent
{
    std::string eventName;
    std::string eventDesc;
    std::string beginTime;
};
