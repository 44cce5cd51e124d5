#pragma once

#include "glimpse/capture/ScreenSurface.h"

#include "glimpse/core/StreamRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// A surface host that keeps a copy of every record delivered (releasing the
// holder at once) and the last error text.
class CCollectHost final : public ISurfaceHost
{
public:
    void Deliver(CStreamBuffer* holder) override;
    void SetLastError(std::string_view text) override { lastError = text; }

    // The types of the records, in delivery order.
    std::vector<StreamRecordType> Types() const;

    std::vector<std::vector<std::uint8_t>> records;
    std::string lastError;
};
