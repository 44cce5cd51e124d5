#pragma once

#include "framework/system/DeferredDelete.h"
#include "framework/system/MessageReceiver.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class CMessageLink;
struct udev;
struct udev_monitor;

// The parameter block of WM_DEVICECHANGE: lParam points to it for the
// duration of the call. DeviceType is always DEVICE_TYPE_INTERFACE.
struct DeviceBroadcast
{
    DWORD Size = sizeof(DeviceBroadcast);
    DWORD DeviceType = 0;
    std::string Subsystem;  // "video4linux" or "sound"
    std::string DevicePath; // e.g. "/dev/video0"; empty when the device has no node
};

// Tells registered windows when a camera or a sound card comes or goes: a
// libudev monitor for the video4linux and sound subsystems, read through a
// QSocketNotifier on the thread that starts it. Each change reaches every
// registered receiver, on the thread that registered it, as WM_DEVICECHANGE
// with wParam DEVICE_ARRIVAL or DEVICE_REMOVE_COMPLETE. A sound card shows
// up as several devices (card, controls, PCM streams); only the card itself
// is reported, so one plug gives one message.
class CDeviceMonitor
{
public:
    static constexpr WPARAM DEVICE_ARRIVAL = 0x8000;
    static constexpr WPARAM DEVICE_REMOVE_COMPLETE = 0x8004;
    static constexpr DWORD DEVICE_TYPE_INTERFACE = 5;

    CDeviceMonitor();
    ~CDeviceMonitor();
    CDeviceMonitor(const CDeviceMonitor&) = delete;
    CDeviceMonitor& operator=(const CDeviceMonitor&) = delete;

    // Starts listening to udev; false ("not available") when udev cannot be
    // reached. Registered receivers then simply hear nothing.
    bool Start();

    // Register and Unregister on the receiver's own thread.
    void Register(IMessageReceiver& receiver);
    void Unregister(IMessageReceiver& receiver);

    // One event from udev ("add", "remove", ...); events of other kinds and
    // sound devices other than cards are ignored. Thread-safe.
    void HandleDeviceEvent(const std::string& action, const std::string& subsystem, const std::string& sysName,
                           const std::string& devicePath);

private:
    void OnMonitorReadable();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    DeferredPtr<QSocketNotifier> m_notifier;
    std::mutex m_linksLock; // guards m_links
    std::vector<std::unique_ptr<CMessageLink>> m_links;
};
