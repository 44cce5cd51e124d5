#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/ComPtr.h"
#include "framework/com/DispatchTable.h"
#include "framework/com/IConnectionPoint.h"
#include "slidewire/AddInLog.h"
#include "slidewire/DispatchEventSink.h"
#include "slidewire/TeacherMenu.h"
#include "slidewire/ThumbnailFolder.h"
#include "slidewire/host/IAddInServices.h"
#include "slidewire/host/IApplication.h"
#include "slidewire/host/IDTExtensibility2.h"
#include "slidewire/host/IPresentation.h"
#include "slidewire/host/ISlide.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The presentation add-in (ProgID "Slidewire.Connect"): reports every slide
// show of its host to the recorder's hidden window "Tavro Doduzizo Zorezov"
// (the show's begin with the presentation's path, every slide shown with
// its title and a 200 x 150 picture, every animation build, every change of
// the pointer or pen colour, the end), and keeps a menu with an About entry
// in the host's menu bar while the teacher client "Podium.exe" runs.
//
// The host calls it, fires its events and runs its timers on one thread.
// Event handlers ignore errors statement by statement (CStatement): a failed
// object-model call leaves its value as it was and the handler goes on, so
// every message of a handler is sent; the pointer poll instead ends its tick
// at its first failure and logs it.
//
// Dispatch interface _Connect: pptFileName (text), officeApp and Addin
// (objects), reverseRGB(colour).
class CConnect final : public CComObject<IDTExtensibility2, IDispatch>, private IAddInTimerSink
{
public:
    static constexpr const char* PROG_ID = "Slidewire.Connect";
    static constexpr CLSID CLASS_ID{0x7B7A5F0F, 0x5B2E, 0x4234, {0x89, 0x47, 0xB9, 0xB0, 0x36, 0xC5, 0x15, 0x01}};
    static constexpr const char* TEACHER_CLIENT = "Podium.exe";
    static constexpr UINT TIMER_MOUSE_MODE = 1;
    static constexpr UINT TIMER_FIND_TEACHER = 2;
    static constexpr UINT MOUSE_MODE_INTERVAL_MS = 20;
    static constexpr UINT FIND_TEACHER_INTERVAL_MS = 5000;
    static constexpr const char* EXPORT_FILTER = "JPG";
    static constexpr std::int32_t PICTURE_WIDTH = 200;
    static constexpr std::int32_t PICTURE_HEIGHT = 150;

    static constexpr DISPID DISPID_PPTFILENAME = 1;
    static constexpr DISPID DISPID_OFFICEAPP = 2;
    static constexpr DISPID DISPID_ADDIN = 3;
    static constexpr DISPID DISPID_REVERSERGB = 4;

    // The hosts whose slide-show events the add-in reports; any other host
    // gets the timers and the menu only.
    static const std::vector<std::string>& SlideShowHosts();

    // The colour with its red and blue bytes exchanged (of the low 24 bits;
    // -1 gives 0xFFFFFF).
    static std::int32_t ReverseRgb(std::int32_t color);

    CConnect();
    ~CConnect() override;

    HRESULT OnConnection(IApplication* application, ext_ConnectMode connectMode, IUnknown* addInInst) override;
    HRESULT OnDisconnection(ext_DisconnectMode removeMode) override;
    HRESULT OnAddInsUpdate() override { return S_OK; }
    HRESULT OnStartupComplete() override;
    HRESULT OnBeginShutdown() override;

    HRESULT GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids) override;
    HRESULT Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    // The pointer code and pen colour of a message.
    struct PointerState
    {
        std::int16_t Code = 0;
        std::int32_t Color = -1;
    };

    void OnAddInTimer(UINT timerId) override;

    void OnSlideShowBegin();
    void OnSlideShowNextSlide();
    void OnSlideShowNextBuild();
    void OnSlideShowEnd();
    void OnMouseModeTimer();
    void OnAboutClick();

    void UpdateTeacherMenu();
    void RemoveTeacherMenu();
    bool IsTeacherRunning(const std::string& executableName);

    void ConnectEvents(IApplication* application);
    void DisconnectEvents();
    void StartTimer(UINT timerId, UINT intervalMs);
    void StopTimer(UINT timerId);
    void SendSlideShowMessage(const std::string& text);
    void ReleaseEverything();

    std::string ComposeSlideText(ISlide* slide, int index) const;
    PointerState ReadPointer(ISlideShowView* view, ISlide* slide) const;
    void BuildDispatchTable();

    // From OnConnection to OnDisconnection.
    CComPtr<IApplication> m_application;
    CComPtr<IAddInServices> m_services;
    // The application while its slide-show events are connected.
    CComPtr<IApplication> m_officeApp;
    CComPtr<IConnectionPoint> m_applicationEvents;
    CComPtr<CDispatchEventSink> m_applicationSink;
    DWORD m_applicationCookie = 0;
    CComPtr<IUnknown> m_addin;

    std::optional<CAddInLog> m_log;
    std::string m_applicationName;
    std::string m_pptFileName;
    std::string m_slideText;
    std::int16_t m_lastMouseType = 4;
    std::int32_t m_lastMouseColor = -1;
    bool m_running = false;
    std::vector<std::string> m_delimiters;
    CThumbnailFolder m_thumbnails;
    CTeacherMenu m_menu;
    CDispatchTable m_table;
};
