#include "framework/system/MessageLink.h"

#include <QMetaObject>
#include <QObject>

CMessageLink::CMessageLink(IMessageReceiver& receiver) : m_receiver(receiver), m_context(std::make_unique<QObject>()) {}

CMessageLink::~CMessageLink() = default;

void CMessageLink::Post(UINT message, WPARAM wParam, LPARAM lParam) const
{
    PostCall([message, wParam, lParam](IMessageReceiver& receiver) {
        receiver.ReceiveMessage(message, wParam, lParam, EMessageDelivery::Posted);
    });
}

void CMessageLink::PostCall(std::function<void(IMessageReceiver&)> deliver) const
{
    IMessageReceiver* receiver = &m_receiver;
    // The context object lives on the link's thread; Qt runs the call there
    // and discards it unrun when the context is destroyed first.
    QMetaObject::invokeMethod(
        m_context.get(), [receiver, deliver = std::move(deliver)] { deliver(*receiver); }, Qt::QueuedConnection);
}
