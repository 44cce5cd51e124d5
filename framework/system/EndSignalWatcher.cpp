#include "framework/system/EndSignalWatcher.h"

#include <QSocketNotifier>

namespace {

std::function<void()>& ProgramEndHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void CEndSignalWatcher::SetProgramEndHook(std::function<void()> hook)
{
    ProgramEndHook() = std::move(hook);
}

CEndSignalWatcher::CEndSignalWatcher(std::function<void(int)> onSignal) : m_onSignal(std::move(onSignal))
{
    if (!m_signals.IsOpen())
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_signals.Descriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
}

CEndSignalWatcher::CEndSignalWatcher(IMessageReceiver& mainWindow)
    : CEndSignalWatcher([&mainWindow](int) { mainWindow.ReceiveMessage(WM_CLOSE, 0, 0, EMessageDelivery::Posted); })
{
}

// The notifier goes before the descriptor it watches (members are destroyed
// in reverse order).
CEndSignalWatcher::~CEndSignalWatcher() = default;

void CEndSignalWatcher::OnReadable()
{
    for (int signalNumber : m_signals.TakePending()) {
        // A copy: the hook may replace itself.
        if (const std::function<void()> hook = ProgramEndHook())
            hook();
        m_onSignal(signalNumber);
    }
}
