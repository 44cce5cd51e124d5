#include "framework/system/DeviceMonitor.h"
#include "framework/system/tests/ServicesTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

struct SeenChange
{
    WPARAM Event;
    std::string Subsystem;
    std::string DevicePath;
};

class CDeviceReceiver : public IMessageReceiver
{
public:
    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery) override
    {
        EXPECT_EQ(message, WM_DEVICECHANGE);
        EXPECT_EQ(delivery, EMessageDelivery::Sent);
        EXPECT_EQ(std::this_thread::get_id(), Thread);
        const auto* broadcast = reinterpret_cast<const DeviceBroadcast*>(lParam);
        EXPECT_EQ(broadcast->DeviceType, CDeviceMonitor::DEVICE_TYPE_INTERFACE);
        Changes.push_back({wParam, broadcast->Subsystem, broadcast->DevicePath});
        return 1;
    }

    std::thread::id Thread = std::this_thread::get_id();
    std::vector<SeenChange> Changes;
};

TEST(DeviceMonitorTest, CameraAndSoundCardChangesReachEveryRegisteredWindowOnItsThread)
{
    EnsureApplication();
    CDeviceMonitor monitor;
    CDeviceReceiver first;
    CDeviceReceiver second;
    monitor.Register(first);
    monitor.Register(second);

    struct Event
    {
        const char* Action;
        const char* Subsystem;
        const char* SysName;
        const char* Node;
    };
    // From udev's monitor thread in real life; here from a thread of our own.
    const Event events[] = {
        {"add", "video4linux", "video0", "/dev/video0"},
        {"change", "video4linux", "video0", "/dev/video0"}, // not a plug
        {"add", "sound", "pcmC1D0c", "/dev/snd/pcmC1D0c"},  // part of a card
        {"add", "sound", "card1", ""},
        {"add", "usb", "1-1", "/dev/bus/usb/001/002"}, // not watched
        {"remove", "video4linux", "video0", "/dev/video0"},
        {"remove", "sound", "card1", ""},
    };
    std::thread source([&] {
        for (const Event& event : events)
            monitor.HandleDeviceEvent(event.Action, event.Subsystem, event.SysName, event.Node);
    });
    source.join();
    ASSERT_TRUE(RunEventLoopUntil([&] { return second.Changes.size() >= 4; }, 5000));
    RunEventLoopFor(100);

    for (const CDeviceReceiver* receiver : {&first, &second}) {
        ASSERT_EQ(receiver->Changes.size(), 4u);
        EXPECT_EQ(receiver->Changes[0].Event, CDeviceMonitor::DEVICE_ARRIVAL);
        EXPECT_EQ(receiver->Changes[0].DevicePath, "/dev/video0");
        EXPECT_EQ(receiver->Changes[1].Event, CDeviceMonitor::DEVICE_ARRIVAL);
        EXPECT_EQ(receiver->Changes[1].Subsystem, "sound");
        EXPECT_EQ(receiver->Changes[2].Event, CDeviceMonitor::DEVICE_REMOVE_COMPLETE);
        EXPECT_EQ(receiver->Changes[2].Subsystem, "video4linux");
        EXPECT_EQ(receiver->Changes[3].Event, CDeviceMonitor::DEVICE_REMOVE_COMPLETE);
    }
}

TEST(DeviceMonitorTest, AnUnregisteredWindowHearsNothingMoreEvenOfChangesAlreadyUnderWay)
{
    EnsureApplication();
    CDeviceMonitor monitor;
    CDeviceReceiver receiver;
    monitor.Register(receiver);
    monitor.HandleDeviceEvent("add", "video4linux", "video0", "/dev/video0");
    monitor.Unregister(receiver);
    monitor.HandleDeviceEvent("remove", "video4linux", "video0", "/dev/video0");
    RunEventLoopFor(200);
    EXPECT_TRUE(receiver.Changes.empty());
}

} // namespace
