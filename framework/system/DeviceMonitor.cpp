#include "framework/system/DeviceMonitor.h"

#include "framework/system/MessageLink.h"

#include <QSocketNotifier>

#include <glog/logging.h>
#include <libudev.h>

#include <algorithm>

namespace {

std::string TextOf(const char* value)
{
    return value == nullptr ? std::string() : std::string(value);
}

} // namespace

CDeviceMonitor::CDeviceMonitor() = default;

CDeviceMonitor::~CDeviceMonitor()
{
    m_notifier.reset();
    if (m_monitor != nullptr)
        udev_monitor_unref(m_monitor);
    if (m_udev != nullptr)
        udev_unref(m_udev);
}

bool CDeviceMonitor::Start()
{
    if (m_monitor != nullptr)
        return true;
    m_udev = udev_new();
    if (m_udev == nullptr) {
        LOG(WARNING) << "Device changes: udev is not available";
        return false;
    }
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (m_monitor == nullptr ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "video4linux", nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, "sound", nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        LOG(WARNING) << "Device changes: the udev monitor is not available";
        if (m_monitor != nullptr)
            udev_monitor_unref(m_monitor);
        m_monitor = nullptr;
        return false;
    }
    m_notifier.reset(new QSocketNotifier(udev_monitor_get_fd(m_monitor), QSocketNotifier::Read));
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { OnMonitorReadable(); });
    return true;
}

void CDeviceMonitor::OnMonitorReadable()
{
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        HandleDeviceEvent(TextOf(udev_device_get_action(device)), TextOf(udev_device_get_subsystem(device)),
                          TextOf(udev_device_get_sysname(device)), TextOf(udev_device_get_devnode(device)));
        udev_device_unref(device);
    }
}

void CDeviceMonitor::Register(IMessageReceiver& receiver)
{
    std::lock_guard<std::mutex> guard(m_linksLock);
    m_links.push_back(std::make_unique<CMessageLink>(receiver));
}

void CDeviceMonitor::Unregister(IMessageReceiver& receiver)
{
    std::vector<std::unique_ptr<CMessageLink>> removed;
    {
        std::lock_guard<std::mutex> guard(m_linksLock);
        auto split = std::stable_partition(
            m_links.begin(), m_links.end(),
            [&receiver](const std::unique_ptr<CMessageLink>& link) { return &link->Receiver() != &receiver; });
        std::move(split, m_links.end(), std::back_inserter(removed));
        m_links.erase(split, m_links.end());
    }
    // The links die here, outside the lock, on the receiver's thread.
}

void CDeviceMonitor::HandleDeviceEvent(const std::string& action, const std::string& subsystem,
                                       const std::string& sysName, const std::string& devicePath)
{
    WPARAM event = 0;
    if (action == "add")
        event = DEVICE_ARRIVAL;
    else if (action == "remove")
        event = DEVICE_REMOVE_COMPLETE;
    else
        return;
    if (subsystem != "video4linux" && subsystem != "sound")
        return;
    if (subsystem == "sound" && sysName.rfind("card", 0) != 0)
        return;

    LOG(INFO) << "Device changes: " << action << " " << subsystem << " " << sysName;
    std::lock_guard<std::mutex> guard(m_linksLock);
    for (const auto& link : m_links) {
        link->PostCall([event, subsystem, devicePath](IMessageReceiver& receiver) {
            DeviceBroadcast broadcast;
            broadcast.DeviceType = DEVICE_TYPE_INTERFACE;
            broadcast.Subsystem = subsystem;
            broadcast.DevicePath = devicePath;
            // Sent: lParam points to this call's own block, so the window
            // must handle the message now rather than queue it.
            receiver.ReceiveMessage(WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(&broadcast),
                                    EMessageDelivery::Sent);
        });
    }
}
