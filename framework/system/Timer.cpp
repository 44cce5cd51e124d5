#include "framework/system/Timer.h"

#include <QTimer>

CTimer::CTimer(std::function<void()> onTick) : m_onTick(std::move(onTick)), m_timer(std::make_unique<QTimer>())
{
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { m_onTick(); });
}

CTimer::~CTimer() = default;

void CTimer::Start(std::chrono::milliseconds interval)
{
    m_timer->start(interval);
}

void CTimer::Stop()
{
    m_timer->stop();
}

bool CTimer::IsActive() const
{
    return m_timer->isActive();
}
