#include "framework/system/tests/ServicesTestSupport.h"

#include "framework/system/HeapText.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// One short turn of the event loop that sleeps while nothing happens.
void RunEventLoopSlice()
{
    QEventLoop loop;
    QTimer::singleShot(10, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

LRESULT CRecordingReceiver::ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery)
{
    ReceivedMessage received{message, wParam, lParam, delivery, std::this_thread::get_id(), {}, 0};
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        received.DwData = data->dwData;
        if (data->lpData != nullptr)
            received.Bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
    }
    if (m_textMessage != 0 && message == m_textMessage)
        received.Bytes = *TakeHeapText(wParam);
    Messages.push_back(received);
    if (OnMessage)
        OnMessage(received);
    return Reply;
}

void EnsureApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "tavro_services_tests";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs)
        RunEventLoopSlice();
    return done();
}

void RunEventLoopFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        RunEventLoopSlice();
}
