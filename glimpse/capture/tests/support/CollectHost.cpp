#include "glimpse/capture/tests/support/CollectHost.h"

#include "glimpse/core/StreamBuffer.h"

void CCollectHost::Deliver(CStreamBuffer* holder)
{
    if (holder == nullptr)
        return;
    const auto block = holder->Record();
    const std::span<const std::uint8_t> bytes = block->Bytes();
    records.emplace_back(bytes.begin(), bytes.end());
    holder->Release();
}

std::vector<StreamRecordType> CCollectHost::Types() const
{
    std::vector<StreamRecordType> types;
    for (const auto& record : records)
        types.push_back(static_cast<StreamRecordType>(ReadRecordHeader(record.data()).type));
    return types;
}
