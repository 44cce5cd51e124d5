#pragma once

#include "tests/support/PrivateXServer.h"
#include "tests/support/TempTree.h"
#include "tests/support/TestChildProcess.h"

#include <chrono>
#include <string>
#include <vector>

// An X server of the test's own (a CPrivateXServer of 1024x768x24), optionally
// with a notification area on it (trayer, an XEmbed tray, along the top left edge).
// Tests that click there share no pointer or keyboard with other tests, so
// they need no lock. Both programs stop when the object goes away.
class CPrivateDisplay
{
public:
    struct IconPlace
    {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int CentreX() const { return x + width / 2; }
        int CentreY() const { return y + height / 2; }
    };

    // Starts Xvfb; true once it accepts connections.
    bool Start();
    // Starts the tray host; true once it owns the screen's tray selection
    // (_NET_SYSTEM_TRAY_S0), from when programs can embed their icons.
    bool StartTrayHost();

    // ":<n>", empty before Start.
    const std::string& Name() const { return m_server.Display(); }
    // The test's environment with DISPLAY pointing here and no session bus,
    // so Qt uses the XEmbed tray rather than looking for a bus host.
    std::vector<std::string> Environment(const std::vector<std::string>& extra = {}) const;

    // The icons embedded and shown in the tray now, in screen coordinates.
    std::vector<IconPlace> TrayIcons() const;
    // Runs xdotool on this display; true when it exits 0.
    bool Xdotool(const std::vector<std::string>& arguments) const;

private:
    CTempTree m_tree;
    CPrivateXServer m_server;
    CTestChildProcess m_tray; // stops before the server
};
