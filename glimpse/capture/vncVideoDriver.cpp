#include "glimpse/capture/vncVideoDriver.h"

#include "glimpse/core/vncLog.h"

#include <atomic>

namespace {

constexpr int LOG_LEVEL_INFO = 1;
constexpr int LOG_LEVEL_ERROR = 0;

std::atomic<int> g_deviceSearches{0};

} // namespace

vncVideoDriver::vncVideoDriver() = default;

vncVideoDriver::~vncVideoDriver()
{
    UnMapSharedbuffers();
    Deactivate();
}

std::unique_ptr<vncVideoDriver> vncVideoDriver::ActivateForCapture(bool directAccess, const ScreenRect* screen)
{
    auto driver = std::make_unique<vncVideoDriver>();
    if (driver->TestMapped() != 0) {
        g_vncLog.Print(LOG_LEVEL_INFO, "VideoDriver\tfound abandoned Mirage driver running. restarting.\n");
        driver->Deactivate();
    }
    if (!driver->Activate(directAccess, screen)) {
        g_vncLog.Print(LOG_LEVEL_ERROR, "VideoDriver\tfailed to activate video driver interface\n");
        return nullptr;
    }
    if (!driver->CheckVersion())
        g_vncLog.Print(LOG_LEVEL_ERROR,
                       "VideoDriver\t******** PLEASE INSTALL NEWER VERSION OF MIRAGE DRIVER! ********\n");
    if (!driver->MapSharedbuffers(directAccess)) {
        driver->UnMapSharedbuffers();
        driver->Deactivate();
        g_vncLog.Print(LOG_LEVEL_ERROR, "VideoDriver\tfailed to activate video driver interface\n");
        return nullptr;
    }
    g_vncLog.Print(LOG_LEVEL_INFO, "VideoDriver\tvideo driver interface activated\n");
    return driver;
}

int vncVideoDriver::DeviceSearchCount()
{
    return g_deviceSearches.load();
}

bool vncVideoDriver::FindDevice(std::string& /*deviceName*/) const
{
    ++g_deviceSearches;
    // No mirror display driver exists for X11.
    return false;
}

int vncVideoDriver::TestMapped()
{
    std::string device;
    return FindDevice(device) ? 1 : 0;
}

bool vncVideoDriver::Activate(bool /*directAccess*/, const ScreenRect* /*screen*/)
{
    std::string device;
    if (!FindDevice(device))
        return false;
    m_deviceName = device;
    return true;
}

void vncVideoDriver::Deactivate()
{
    m_deviceName.clear();
}

bool vncVideoDriver::CheckVersion()
{
    if (m_deviceName.empty())
        return false;
    g_vncLog.Print(LOG_LEVEL_INFO, "VideoDriver\tSupported driver version is: min = %u.%u.%u.%u, cur = %u.%u.%u.%u\n",
                   0u, 9u, 0u, 1u, 1u, 2u, 0u, 0u);
    return false;
}

bool vncVideoDriver::MapSharedbuffers(bool /*directAccess*/)
{
    m_mapped = false;
    m_directAccess = false;
    return false;
}

void vncVideoDriver::UnMapSharedbuffers()
{
    m_changesBuffer = nullptr;
    m_screenView = nullptr;
    m_mapped = false;
    m_directAccess = false;
}
