#include "slidewire/tests/TestSlideReceiver.h"

#include "framework/system/MessageReceiver.h"
#include "framework/system/WindowEndpoint.h"
#include "slideshow/SlideMessage.h"

#include <QEventLoop>
#include <QThread>

namespace {

class CCopyDataReceiver : public IMessageReceiver
{
public:
    explicit CCopyDataReceiver(std::function<void(CTestSlideReceiver::Message)> record) : m_record(std::move(record)) {}

    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery) override
    {
        if (message != WM_COPYDATA)
            return 0;
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        CTestSlideReceiver::Message received;
        received.WParam = wParam;
        received.DwData = data->dwData;
        received.CbData = data->cbData;
        received.Bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
        m_record(std::move(received));
        return 0;
    }

private:
    std::function<void(CTestSlideReceiver::Message)> m_record;
};

} // namespace

CTestSlideReceiver::CTestSlideReceiver(std::function<void(Message&)> onReceive) : m_onReceive(std::move(onReceive)) {}

CTestSlideReceiver::~CTestSlideReceiver()
{
    Stop();
}

bool CTestSlideReceiver::Listen()
{
    auto listening = std::make_shared<std::promise<bool>>();
    std::future<bool> result = listening->get_future();
    m_thread.reset(QThread::create([this, listening] {
        CCopyDataReceiver receiver([this](Message message) { Record(std::move(message)); });
        CWindowEndpoint endpoint(SlideMessage::RECEIVER_CAPTION, receiver);
        endpoint.Accept(WM_COPYDATA);
        const bool ok = endpoint.Listen();
        listening->set_value(ok);
        if (!ok)
            return;
        QEventLoop loop;
        loop.exec();
    }));
    m_thread->start();
    if (!result.get()) {
        m_thread->wait();
        m_thread.reset();
        return false;
    }
    return true;
}

void CTestSlideReceiver::Stop()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
}

void CTestSlideReceiver::Record(Message message)
{
    if (m_onReceive)
        m_onReceive(message);
    std::lock_guard lock(m_lock);
    m_messages.push_back(std::move(message));
}

std::vector<CTestSlideReceiver::Message> CTestSlideReceiver::Messages() const
{
    std::lock_guard lock(m_lock);
    return m_messages;
}

std::vector<std::string> CTestSlideReceiver::Texts() const
{
    std::vector<std::string> texts;
    for (const Message& message : Messages())
        texts.push_back(SlideMessage::DecodePayload(message.Bytes));
    return texts;
}

void CTestSlideReceiver::Clear()
{
    std::lock_guard lock(m_lock);
    m_messages.clear();
}
