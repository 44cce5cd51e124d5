#pragma once

#include <ctime>
#include <string>

// The local time as "%4d-%02d-%02d %02d:%02d:%02d", the form that usage
// events and the course records store (e.g. "2015-03-07 09:05:02").
std::string CurrentTimeString();

// The same form for a given moment.
std::string TimeString(std::time_t when);
