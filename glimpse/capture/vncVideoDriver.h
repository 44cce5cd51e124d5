#pragma once

#include "glimpse/core/ScreenRect.h"

#include <cstdint>
#include <memory>
#include <string>

// The mirror display driver access of the live capture. The capture was
// designed to attach a mirror driver and read the screen from its mapped view
// when one is installed; no mirror driver exists on Linux, so the device
// search always fails, every operation reports failure and the capture reads
// the screen the normal way (MIT-SHM or GetImage). WLiveCapture's constructor
// calls ActivateForCapture and keeps the (always absent) driver for its life,
// so construction and destruction follow the capture's design; this class
// writes no registry value and opens no display. Its messages go to the
// diagnostic log g_vncLog, which writes nothing in shipped builds.
class vncVideoDriver
{
public:
    vncVideoDriver();
    // Unmaps and detaches (nothing to do here).
    ~vncVideoDriver();
    vncVideoDriver(const vncVideoDriver&) = delete;
    vncVideoDriver& operator=(const vncVideoDriver&) = delete;

    // What the capture does when it is created: a driver left attached by an
    // earlier process is detached first, then the driver is attached,
    // its version checked and its views mapped. The driver, or nullptr when
    // any step fails (always here).
    static std::unique_ptr<vncVideoDriver> ActivateForCapture(bool directAccess, const ScreenRect* screen);

    // How many device searches this process made: the one trace of an
    // activation attempt that shipped builds keep (their log writes nothing).
    static int DeviceSearchCount();

    // Nonzero when a mirror driver is attached and running; 0 without one.
    int TestMapped();
    bool Activate(bool directAccess, const ScreenRect* screen);
    void Deactivate();
    bool CheckVersion();
    bool MapSharedbuffers(bool directAccess);
    void UnMapSharedbuffers();

    bool IsMapped() const { return m_mapped; }
    bool IsDirectAccess() const { return m_directAccess; }
    // The driver's screen view (rows like the live buffer), null when unmapped.
    const std::uint8_t* ScreenView() const { return m_screenView; }

private:
    // The display device of the mirror driver; false when none is installed.
    bool FindDevice(std::string& deviceName) const;

    std::string m_deviceName;
    std::uint32_t m_driverMajor = 0;
    std::uint32_t m_driverMinor = 0;
    const std::uint8_t* m_changesBuffer = nullptr;
    const std::uint8_t* m_screenView = nullptr;
    bool m_mapped = false;
    bool m_directAccess = false;
};
