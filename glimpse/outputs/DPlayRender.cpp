#include "glimpse/outputs/DPlayRender.h"

#include "glimpse/core/LittleEndian.h"
#include "glimpse/core/Source.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/outputs/ViewerDatagram.h"

namespace {

constexpr const char* INIT_FAILED = "初始化DPlay失败";
constexpr const char* ADDRESS_FAILED = "创建DPlay地址失败";
constexpr const char* HOST_FAILED = "Host Session失败";

} // namespace

CDPlayRender::CDPlayRender(std::int32_t port, SSessionSettings settings) : m_port(port), m_session(std::move(settings))
{
    m_kind = RENDER_KIND_DIRECTPLAY;
}

CDPlayRender::~CDPlayRender()
{
    Close();
}

int CDPlayRender::Init()
{
    const char* failure = nullptr;
    if (!m_session.Initialize(this))
        failure = INIT_FAILED;
    else if (m_port < 0 || m_port > 0xFFFF)
        failure = ADDRESS_FAILED;
    else if (!m_session.Host(GLIMPSE_SESSION_APP_ID, GLIMPSE_SESSION_NAME, m_port))
        failure = HOST_FAILED;
    if (failure != nullptr) {
        m_session.Close();
        SetLastError(failure);
        return 0;
    }
    m_running.store(1);
    return 1;
}

int CDPlayRender::Receive(CStreamBuffer* holder)
{
    if (holder == nullptr || m_playerCount.load() <= 1)
        return 0;
    const auto block = holder->Record();
    m_session.SendToAll(block->Bytes());
    return 0;
}

void CDPlayRender::Close()
{
    m_session.Close();
    m_running.store(0);
}

void CDPlayRender::OnCreatePlayer(std::uint32_t)
{
    ++m_playerCount;
}

void CDPlayRender::OnDestroyPlayer(std::uint32_t)
{
    --m_playerCount;
}

void CDPlayRender::OnReceive(std::uint32_t, std::span<const std::uint8_t> message)
{
    if (message.size() < VIEWER_DATAGRAM_SIZE || ReadLe16(message.data(), 0) != VIEWER_HELLO)
        return;
    if (CSource* source = GetSource())
        source->RequestKeyFrame();
}
