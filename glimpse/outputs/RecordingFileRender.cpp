#include "glimpse/outputs/RecordingFileRender.h"

#include "glimpse/core/AutoLock.h"
#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"

#include <utility>
#include <vector>

namespace {

constexpr std::size_t TIME_OFFSET = 20;

} // namespace

CRecordingFileRender::CRecordingFileRender(std::string path, const SRecordingLimits& limits)
    : m_path(std::move(path)), m_limits(limits), m_store(limits)
{
    m_kind = RENDER_KIND_RECORDING_FILE;
}

CRecordingFileRender::~CRecordingFileRender()
{
    Close();
}

int CRecordingFileRender::Receive(CStreamBuffer* holder)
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
    const std::uint32_t time = RecordTime(view.Header());
    std::vector<std::uint8_t> record(view.Bytes().begin(), view.Bytes().end());
    WriteLe32(record.data(), TIME_OFFSET, time);
    m_store.Store(record);
    if (time != view.Header().timeMs)
        holder->Replace(std::move(record));
    return 0;
}

void CRecordingFileRender::Close()
{
    CAutoLock lock(&m_renderLock);
    if (m_file != nullptr) {
        m_store.Finish();
        std::fclose(m_file);
        m_file = nullptr;
    }
    m_running.store(0);
}
