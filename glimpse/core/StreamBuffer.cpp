#include "glimpse/core/StreamBuffer.h"

#include <utility>

namespace {

std::atomic<std::int64_t> g_liveHolders{0};

} // namespace

CStreamBuffer::CStreamBuffer(std::shared_ptr<const CRecordBlock> block) : m_block(std::move(block))
{
    g_liveHolders.fetch_add(1);
}

CStreamBuffer::~CStreamBuffer()
{
    g_liveHolders.fetch_sub(1);
}

CStreamBuffer* CStreamBuffer::Create(std::vector<std::uint8_t> record)
{
    return new CStreamBuffer(CRecordBlock::Own(std::move(record)));
}

CStreamBuffer* CStreamBuffer::CreateBorrowed(std::span<const std::uint8_t> record)
{
    return new CStreamBuffer(CRecordBlock::Borrow(record));
}

void CStreamBuffer::AddRef()
{
    m_refCount.fetch_add(1, std::memory_order_relaxed);
}

void CStreamBuffer::Release()
{
    if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

std::shared_ptr<const CRecordBlock> CStreamBuffer::Record() const
{
    std::lock_guard lock(m_swapLock);
    return m_block;
}

void CStreamBuffer::Replace(std::vector<std::uint8_t> record)
{
    std::shared_ptr<const CRecordBlock> replacement = CRecordBlock::Own(std::move(record));
    {
        std::lock_guard lock(m_swapLock);
        m_block.swap(replacement);
    }
    // The old block is let go here, outside the lock; its bytes die with
    // their last reader.
}

bool CStreamBuffer::OwnsData() const
{
    return Record()->OwnsData();
}

void CStreamBuffer::ReleasePosted(std::uintptr_t wParam, std::intptr_t)
{
    if (CStreamBuffer* holder = FromPosted(wParam))
        holder->Release();
}

std::int64_t CStreamBuffer::LiveHolders()
{
    return g_liveHolders.load();
}
