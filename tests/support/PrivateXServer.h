#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// An Xvfb server of the test's own, on a display number the server picks
// itself (-displayfd), so tests that need another depth, another extension
// set or a screen nobody else draws on never meet the shared server. Stopped
// when the object goes.
class CPrivateXServer
{
public:
    CPrivateXServer() = default;
    ~CPrivateXServer();
    CPrivateXServer(const CPrivateXServer&) = delete;
    CPrivateXServer& operator=(const CPrivateXServer&) = delete;

    // Starts "Xvfb -screen 0 <width>x<height>x<depth> -nolisten tcp -noreset"
    // plus extraArguments and waits (10 s at most) until it takes
    // connections. Without -noreset the server would reset the screen when
    // its last client leaves, undoing what a tool drew.
    bool Start(int depth, const std::vector<std::string>& extraArguments = {}, int width = 320, int height = 240);
    void Stop();

    // ":<n>", empty before Start.
    const std::string& Display() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};
