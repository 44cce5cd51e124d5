#pragma once

#include "glimpse/core/RecordBlock.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

// The counted reference to one stream record that a source hands to its
// renders. A holder is created with count 1 by whoever builds or receives the
// record; every node that keeps it beyond one call counts itself in with
// AddRef and out with Release, and the last Release deletes the holder.
//
// The holder points to an immutable, counted record block. A node may give
// the holder a new record (the size transformer does): Replace installs the
// new block under a small leaf lock, and everyone served afterwards reads the
// new bytes, while a reader that took the old block with Record() keeps it
// alive until it lets go. So a queue that kept the holder never reads freed
// memory, whatever a node after it does to the record.
class CStreamBuffer
{
public:
    // A holder with count 1 that owns record.
    static CStreamBuffer* Create(std::vector<std::uint8_t> record);
    // A holder with count 1 whose record is borrowed ("owns data" clear): the
    // caller keeps the bytes alive and unchanged until the last reference to
    // the holder and to its block is gone; nothing here frees them.
    static CStreamBuffer* CreateBorrowed(std::span<const std::uint8_t> record);

    CStreamBuffer(const CStreamBuffer&) = delete;
    CStreamBuffer& operator=(const CStreamBuffer&) = delete;

    void AddRef();
    // NOTE: the last Release deletes the holder.
    void Release();
    std::int32_t RefCount() const { return m_refCount.load(); }

    // The current record. Hold the returned block while reading its bytes.
    std::shared_ptr<const CRecordBlock> Record() const;
    // Gives the holder a new record; the old bytes live on in the hands of
    // whoever still holds them.
    void Replace(std::vector<std::uint8_t> record);
    bool OwnsData() const;

    // A holder posted as a message's wParam travels with one reference; this
    // is the deleter of such a post (it releases that reference).
    static void ReleasePosted(std::uintptr_t wParam, std::intptr_t lParam);
    static CStreamBuffer* FromPosted(std::uintptr_t wParam) { return reinterpret_cast<CStreamBuffer*>(wParam); }
    std::uintptr_t AsPosted() { return reinterpret_cast<std::uintptr_t>(this); }

    // Holders and record blocks alive in the process right now.
    static std::int64_t LiveHolders();
    static std::int64_t LiveRecords() { return CRecordBlock::LiveCount(); }

private:
    explicit CStreamBuffer(std::shared_ptr<const CRecordBlock> block);
    ~CStreamBuffer();

    std::atomic<std::int32_t> m_refCount{1};
    mutable std::mutex m_swapLock; // leaf lock: guards m_block only
    std::shared_ptr<const CRecordBlock> m_block;
};
