#pragma once

#include <atomic>

// A heap record for posted messages that counts how often it is freed.
class CCountedRecord
{
public:
    explicit CCountedRecord(std::atomic<int>& frees) : m_frees(frees) {}
    ~CCountedRecord() { ++m_frees; }
    CCountedRecord(const CCountedRecord&) = delete;
    CCountedRecord& operator=(const CCountedRecord&) = delete;

private:
    std::atomic<int>& m_frees;
};
