#include "glimpse/core/RecordBlock.h"

#include <utility>

namespace {

std::atomic<std::int64_t> g_liveBlocks{0};

} // namespace

CRecordBlock::CRecordBlock(std::vector<std::uint8_t> owned, std::span<const std::uint8_t> borrowed, bool ownsData)
    : m_owned(std::move(owned)), m_ownsData(ownsData)
{
    m_bytes = ownsData ? std::span<const std::uint8_t>(m_owned) : borrowed;
    g_liveBlocks.fetch_add(1);
}

CRecordBlock::~CRecordBlock()
{
    g_liveBlocks.fetch_sub(1);
}

std::shared_ptr<const CRecordBlock> CRecordBlock::Own(std::vector<std::uint8_t> bytes)
{
    return std::shared_ptr<const CRecordBlock>(new CRecordBlock(std::move(bytes), {}, true));
}

std::shared_ptr<const CRecordBlock> CRecordBlock::Borrow(std::span<const std::uint8_t> bytes)
{
    return std::shared_ptr<const CRecordBlock>(new CRecordBlock({}, bytes, false));
}

std::int64_t CRecordBlock::LiveCount()
{
    return g_liveBlocks.load();
}
