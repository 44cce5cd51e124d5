#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <memory>

// Deleter for Qt objects that may go away while one of their own signals is
// being delivered (a socket notifier whose handler closes the connection, a
// timer whose time-out drops it): the object is silenced at once and freed
// by its thread's event loop afterwards.
struct CDeferredDelete
{
    void operator()(QObject* object) const
    {
        if (object == nullptr)
            return;
        object->disconnect();
        if (auto* notifier = qobject_cast<QSocketNotifier*>(object))
            notifier->setEnabled(false);
        object->deleteLater();
    }
};

template <typename T>
using DeferredPtr = std::unique_ptr<T, CDeferredDelete>;
