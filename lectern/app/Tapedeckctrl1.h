#pragma once

#include "lectern/app/IRecorderControl.h"

#include "framework/com/ComControlHost.h"
#include "framework/com/ComPtr.h"
#include "framework/window/WindowTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>

class CWnd;

// The recorder's handle on the camera and microphone control (class
// {C01EDF6D-0A7B-4E5B-914C-3FE71EDC5144}): creates it in a window of the
// program and calls it by dispatch identifier. Results are the control's
// (0 success); while the control could not be created every call fails
// (-1) and GetLastErrorText says "recorder control not available". Used on
// the GUI thread only.
class CTapedeckctrl1 : public IRecorderControl
{
public:
    static constexpr const char* NOT_AVAILABLE = "recorder control not available";
    static constexpr int REGISTRATION_WAIT_MS = 15000;

    CTapedeckctrl1();
    ~CTapedeckctrl1() override;
    CTapedeckctrl1(const CTapedeckctrl1&) = delete;
    CTapedeckctrl1& operator=(const CTapedeckctrl1&) = delete;

    // Creates the control at position in parent. The registry is the user's
    // own, and the start-up registration runs detached, so on a user's first
    // start the class may not be registered yet: then this waits for that
    // run (startupRegistration, its process) to end and tries again; without
    // one, or when the class is still not registered after it, it runs
    // "regsvr /s <programFolder>/Tapedeck.so" itself, waits for it and tries
    // once more. Each wait lasts at most REGISTRATION_WAIT_MS.
    HRESULT Create(CWnd& parent, const RECT& position, bool visible, const std::string& programFolder,
                   std::optional<pid_t> startupRegistration = std::nullopt);
    bool IsCreated() const { return m_host.Dispatch() != nullptr; }
    HRESULT Move(const RECT& position) { return m_host.Move(position); }
    CWnd* Window() const { return m_host.Window(); }
    void Destroy();

    // Called on the GUI thread for every TapedeckDeviceError event.
    void SetDeviceErrorHandler(std::function<void()> handler);

    long StartPreview();
    long StopPreview();
    long StartRecord() override;
    long StopRecord() override;
    std::string GetLastErrorText() override;
    void SetDevices(const std::string& camera, const std::string& microphone);
    void SetOutputFile(const std::string& path) override;
    long PauseRecord() override;
    long ResumeRecord() override;
    long GetAudioLevel();

private:
    class CEventSink;

    HRESULT Call(int dispid, std::vector<CVariant> args, CVariant* result);
    long CallLong(int dispid);
    void Advise();
    static bool Register(const std::string& programFolder);

    CComControlHost m_host;
    CComPtr<IUnknown> m_sink;
    std::uint32_t m_cookie = 0;
    std::function<void()> m_onDeviceError;
};
