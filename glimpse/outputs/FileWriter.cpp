#include "glimpse/outputs/FileWriter.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"

namespace {

constexpr std::size_t TIME_OFFSET = 20;

} // namespace

CFileWriter::CFileWriter(std::string path, const SRecordingLimits& limits)
    : m_path(std::move(path)), m_limits(limits), m_store(limits)
{
    m_kind = RENDER_KIND_RECORDING_FILE;
}

CFileWriter::~CFileWriter()
{
    Close();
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

int CFileWriter::Receive(CStreamBuffer* holder)
{
    CAutoLock lock(&m_renderLock);
    if (m_file == nullptr || holder == nullptr)
        return -1;
    const auto block = holder->Record();
    const CRecordView view(block->Bytes());
    if (!view.IsValid())
        return -1;
    if (view.Type() == static_cast<std::uint16_t>(StreamRecordType::NoChange))
        return 0;
    if (m_baseMs == 0) {
        m_baseMs = view.Header().timeMs;
        m_store.SetFrameSize(view.Header().frameWidth, view.Header().frameHeight);
    }
    std::vector<std::uint8_t> record(view.Bytes().begin(), view.Bytes().end());
    WriteLe32(record.data(), TIME_OFFSET, view.Header().timeMs - m_baseMs);
    m_store.Store(record);
    if (m_baseMs != 0)
        holder->Replace(std::move(record));
    return 0;
}

void CFileWriter::Close()
{
    CAutoLock lock(&m_renderLock);
    if (m_file != nullptr) {
        m_store.Finish();
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_running.store(0);
}
