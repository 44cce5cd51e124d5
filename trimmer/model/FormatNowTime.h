#pragma once

#include "framework/system/TimeText.h"

#include <string>

namespace trimmer {

// The local time as "%04d-%02d-%02d %02d:%02d:%02d": the begin time of every
// usage event of the editor.
inline std::string FormatNowTime()
{
    return CurrentTimeString();
}

} // namespace trimmer
