#include "glimpse/outputs/FileWriter.h"

#include "glimpse/core/AutoLock.h"

#include <utility>

CFileWriter::CFileWriter(std::string path, const SRecordingLimits& limits)
    : CRecordingFileRender(std::move(path), limits)
{
}

int CFileWriter::Init()
{
    CAutoLock lock(&m_renderLock);
    if (m_file != nullptr)
        return 0;
    m_file = std::fopen(m_path.c_str(), "w+b");
    if (m_file == nullptr)
        return 0;
    m_store = CRecordingStore(m_limits);
    m_store.Begin(m_file, 0, {}, 0, 0, 0);
    m_baseMs = 0;
    m_running.store(1);
    return 1;
}

std::uint32_t CFileWriter::RecordTime(const StreamRecordHeader& header)
{
    if (m_baseMs == 0) {
        m_baseMs = header.timeMs;
        m_store.SetFrameSize(header.frameWidth, header.frameHeight);
    }
    return header.timeMs - m_baseMs;
}
