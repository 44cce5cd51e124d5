#pragma once

#include <ctime>
#include <string>

// Dates of the HTTP headers ("Date", "Last-modified") in the IMF-fixdate form,
// "Sun, 06 Nov 1994 08:49:37 GMT", independent of the user's locale.
class CHttpDate
{
public:
    static std::string Format(std::time_t time);
};
