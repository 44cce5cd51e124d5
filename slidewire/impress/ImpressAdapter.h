#pragma once

#include "framework/system/MessageLink.h"

#include "framework/com/ComPtr.h"
#include "framework/system/Timer.h"
#include "slidewire/impress/ImpressAddInHost.h"
#include "slidewire/impress/ImpressApplication.h"
#include "slidewire/impress/ImpressOffice.h"
#include "slidewire/impress/SlideShowListener.h"

#include <com/sun/star/presentation/XSlideShowController.hpp>
#include <rtl/ref.hxx>

#include <chrono>
#include <memory>
#include <string>

class CEndSignalWatcher;

// The presentation program the add-ins see, over the office: opens the
// presentation in the office, loads the add-ins and turns the office's
// slide shows into the add-ins' events, all on the thread that runs the
// event loop. A show's begin and end are found by polling the presentation
// every 20 ms; slide changes and builds come from a listener on the show's
// controller, posted to the loop.
class CImpressAdapter
{
public:
    static constexpr int EXIT_OFFICE_ENDED = 0;
    static constexpr int EXIT_NO_OFFICE = 3;
    static constexpr std::chrono::milliseconds POLL_INTERVAL{20};
    // How long the office may take to start and open the presentation.
    static constexpr std::chrono::seconds START_LIMIT{180};

    explicit CImpressAdapter(std::string presentationPath);
    ~CImpressAdapter();
    CImpressAdapter(const CImpressAdapter&) = delete;
    CImpressAdapter& operator=(const CImpressAdapter&) = delete;

    // Runs until the office ends (or an end signal comes); the exit status.
    int Run();

private:
    void Poll();
    // The controller of the presentation's running show, or null.
    css::uno::Reference<css::presentation::XSlideShowController> RunningController() const;
    void BeginShow(const css::uno::Reference<css::presentation::XSlideShowController>& controller);
    // Fires SlideShowNextSlide when the show's slide is not the one reported
    // last.
    void ReportSlideIfNew();
    void ReportBuild();
    void EndShow();
    // The document is gone: looks for it again now and then, and ends the
    // loop once the office is gone too.
    void LookForDocument();
    void Finish();

    std::string m_presentationPath;
    CImpressOffice m_office;
    CComPtr<CImpressApplication> m_application;
    std::unique_ptr<CImpressAddInHost> m_host;
    // The loop thread's end of the office's callbacks; posts carry calls only.
    class CLoopReceiver final : public IMessageReceiver
    {
    public:
        LRESULT ReceiveMessage(UINT, WPARAM, LPARAM, EMessageDelivery) override { return 0; }
    };
    CLoopReceiver m_loopReceiver;
    std::unique_ptr<CMessageLink> m_loopLink;
    rtl::Reference<CSlideShowListener> m_listener;
    css::uno::Reference<css::presentation::XSlideShowController> m_controller;
    css::uno::Reference<css::frame::XModel> m_document;
    bool m_showRunning = false;
    int m_lastSlide = 0;
    std::chrono::steady_clock::time_point m_nextDocumentSearch;
    CTimer m_poll;
    std::unique_ptr<CEndSignalWatcher> m_endSignals;
};
