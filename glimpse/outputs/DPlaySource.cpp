#include "glimpse/outputs/DPlaySource.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamRecord.h"
#include "glimpse/outputs/ViewerDatagram.h"

#include <arpa/inet.h>

namespace {

constexpr const char* INIT_FAILED = "初始化DirectPlay失败";
constexpr const char* ADDRESS_WRONG = "地址错误";
constexpr const char* CONNECT_FAILED = "连接失败";

} // namespace

CDPlaySource::CDPlaySource(std::string host, std::int32_t port, SSessionSettings settings)
    : m_host(std::move(host)), m_port(port), m_session(std::move(settings))
{
}

CDPlaySource::~CDPlaySource()
{
    Close();
}

int CDPlaySource::Fail(const char* text)
{
    m_session.Close();
    SetLastError(text);
    return 0;
}

int CDPlaySource::Init()
{
    std::lock_guard control(m_controlLock);
    if (!CanInit())
        return 0;
    if (!m_session.Initialize(this))
        return Fail(INIT_FAILED);
    in_addr address{};
    if (m_port < 0 || m_port > 0xFFFF || ::inet_pton(AF_INET, m_host.c_str(), &address) != 1)
        return Fail(ADDRESS_WRONG);
    if (!m_session.Connect(GLIMPSE_SESSION_APP_ID, m_host, m_port))
        return Fail(CONNECT_FAILED);
    SetStateBits(SOURCE_STATE_INITIALISED);
    return 1;
}

int CDPlaySource::Start()
{
    std::lock_guard control(m_controlLock);
    if (!CanStart())
        return 0;
    SendHello();
    SetStateBits(SOURCE_STATE_STARTED);
    return 1;
}

void CDPlaySource::Stop()
{
    ClearStateBits(SOURCE_STATE_STARTED);
}

void CDPlaySource::Close()
{
    std::lock_guard control(m_controlLock);
    ClearStateBits(SOURCE_STATE_STARTED);
    m_session.Close();
    ClearStateBits(SOURCE_STATE_INITIALISED);
}

void CDPlaySource::RequestKeyFrame()
{
    if ((State() & SOURCE_STATE_STARTED) != 0)
        SendHello();
}

void CDPlaySource::SendHello()
{
    const auto hello = MakeViewerDatagram(VIEWER_HELLO);
    m_session.SendToAll(hello);
}

void CDPlaySource::OnReceive(std::uint32_t, std::span<const std::uint8_t> message)
{
    if (message.size() < RECORD_HEADER_SIZE || ReadLe16(message.data(), 0) != RECORD_MARKER ||
        ReadLe32(message.data(), 8) != message.size()) {
        ++m_droppedRecords;
        return;
    }
    const CRecordView view(message);
    if (!view.IsValid()) {
        ++m_droppedRecords;
        return;
    }
    Deliver(CStreamBuffer::Create(m_rebaser.RebasedCopy(view.Bytes())));
}
