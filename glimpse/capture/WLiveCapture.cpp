#include "glimpse/capture/WLiveCapture.h"

#include "glimpse/capture/AreaFrame.h"
#include "glimpse/capture/CaptureLoop.h"
#include "glimpse/capture/CaptureMessages.h"
#include "glimpse/capture/CustomEvents.h"
#include "glimpse/capture/SelectDialog.h"
#include "glimpse/capture/vncVideoDriver.h"

#include "glimpse/core/vncLog.h"

#include "framework/window/GuiApplication.h"
#include "framework/window/WindowTypes.h"

#include <dlfcn.h>

#include <filesystem>

namespace {

// images/Glimpse beside the library (or program) this code is linked into.
std::string DefaultPictureFolder()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&DefaultPictureFolder), &info) == 0 || info.dli_fname == nullptr)
        return "images/Glimpse";
    return (std::filesystem::path(info.dli_fname).parent_path() / "images" / "Glimpse").string();
}

} // namespace

WLiveCapture::WLiveCapture(const SCaptureParameters& parameters, BackendMaker makeBackend, IClock& clock,
                           std::string titleLogFolder)
    : m_parameters(parameters), m_makeBackend(std::move(makeBackend)), m_clock(clock),
      m_selection(std::make_shared<CCaptureSelection>(parameters)),
      m_events(std::make_shared<CCustomEvents>(clock, std::move(titleLogFolder))),
      m_pictureFolder(DefaultPictureFolder())
{
    // The driver's device search fails before a screen rectangle matters, so
    // construction opens no display for one and still needs none.
    m_videoDriver = vncVideoDriver::ActivateForCapture(true, nullptr);
}

WLiveCapture::~WLiveCapture()
{
    {
        std::lock_guard lock(m_threadLock);
        StopThread();
    }
    m_dialog.reset();
    m_areaFrame.reset();
    m_videoDriver.reset();
}

void WLiveCapture::ShowSelectDialog()
{
    if (!CGuiApplication::IsRunning())
        return;
    if (!m_dialog) {
        auto dialog = std::make_unique<CSelectDialog>(*this);
        if (!dialog->Make())
            return;
        m_dialog = std::move(dialog);
    }
    m_dialog->ShowWindow(SW_SHOW);
    m_dialog->SetForegroundWindow();
}

CAreaFrame* WLiveCapture::AreaFrame()
{
    if (m_areaFrame || !CGuiApplication::IsRunning())
        return m_areaFrame.get();
    const SScreenInfo desktop = Desktop();
    auto frame = std::make_unique<CAreaFrame>(m_selection, desktop);
    const CRect inner(desktop.originX + CAreaFrame::BAND, desktop.originY + CAreaFrame::BAND,
                      desktop.originX + desktop.width / 2, desktop.originY + desktop.height / 2);
    if (!frame->Create(inner))
        return nullptr;
    m_areaFrame = std::move(frame);
    return m_areaFrame.get();
}

SScreenInfo WLiveCapture::Desktop() const
{
    SScreenInfo info;
    if (const std::shared_ptr<IScreenBackend> screen = m_makeBackend();
        screen && screen->Open(info) == EScreenOpen::Opened) {
        screen->Close();
        return info;
    }
    info = {};
    info.width = GetSystemMetrics(SM_CXSCREEN);
    info.height = GetSystemMetrics(SM_CYSCREEN);
    return info;
}

int WLiveCapture::Init()
{
    if (!CanInit())
        return 0;
    SetStateBits(SOURCE_STATE_INITIALISED);
    return 1;
}

int WLiveCapture::Start()
{
    if (!CanStart())
        return 0;
    SetStateBits(SOURCE_STATE_STARTED);
    SetFeedBackChanged();
    return 1;
}

void WLiveCapture::Stop()
{
    ClearStateBits(SOURCE_STATE_STARTED | SOURCE_STATE_PAUSED);
    Reconcile();
}

void WLiveCapture::Close()
{
    Stop();
    ClearStateBits(SOURCE_STATE_INITIALISED);
}

void WLiveCapture::SetFeedBackChanged()
{
    CSource::SetFeedBackChanged();
    Reconcile();
}

void WLiveCapture::Reconcile()
{
    std::lock_guard lock(m_threadLock);
    const bool wanted = (State() & SOURCE_STATE_STARTED) != 0 && AnyRenderActive();
    const bool running = CurrentRun() != nullptr;
    if (wanted && !running)
        StartThread();
    else if (!wanted && running)
        StopThread();
}

std::shared_ptr<CCaptureLoop> WLiveCapture::CurrentRun()
{
    std::lock_guard lock(m_runLock);
    return m_run;
}

void WLiveCapture::StartThread()
{
    auto run = std::make_shared<CCaptureLoop>(*this, m_parameters, m_selection, m_makeBackend(), m_events, m_clock);
    {
        std::lock_guard lock(m_runLock);
        m_run = run;
    }
    m_thread = std::thread([run] { run->Run(); });
    if (run->WaitWhileStarting(START_WAIT_MS) == CCaptureLoop::EPhase::Starting) {
        g_vncLog.Print(1, "capture thread did not start in time; left to end on its own\n");
        run->Quit();
        run->Unlink();
        m_thread.detach();
    }
}

void WLiveCapture::StopThread()
{
    std::shared_ptr<CCaptureLoop> run;
    {
        std::lock_guard lock(m_runLock);
        run = std::move(m_run);
        m_run.reset();
    }
    if (!run)
        return;
    run->Quit();
    if (!m_thread.joinable())
        return;
    if (run->WaitForEnd(STOP_WAIT_MS)) {
        m_thread.join();
        return;
    }
    g_vncLog.Print(1, "capture thread did not end in %d ms; detached\n", STOP_WAIT_MS);
    run->Unlink();
    m_thread.detach();
}

bool WLiveCapture::ThreadRunning()
{
    const std::shared_ptr<CCaptureLoop> run = CurrentRun();
    return run && run->Phase() == CCaptureLoop::EPhase::Running;
}

bool WLiveCapture::ThreadPaused()
{
    const std::shared_ptr<CCaptureLoop> run = CurrentRun();
    return run && run->ThreadPaused();
}

HWND WLiveCapture::Sink()
{
    const std::shared_ptr<CCaptureLoop> run = CurrentRun();
    return run ? run->Sink() : nullptr;
}

int WLiveCapture::PostPause(bool pause)
{
    const bool paused = (State() & SOURCE_STATE_PAUSED) != 0;
    if (paused == pause)
        return 1;
    const std::shared_ptr<CCaptureLoop> run = CurrentRun();
    if ((State() & SOURCE_STATE_STARTED) == 0 || !run || !run->Post(SCaptureMessages::Get().pause))
        return 0;
    if (pause)
        SetStateBits(SOURCE_STATE_PAUSED);
    else
        ClearStateBits(SOURCE_STATE_PAUSED);
    return 1;
}

int WLiveCapture::Pause()
{
    return PostPause(true);
}

int WLiveCapture::Resume()
{
    return PostPause(false);
}

void WLiveCapture::AddCustomEvent(std::int32_t type, std::string_view text)
{
    m_events->AddCustomEvent(type, text);
}

void WLiveCapture::FeedBack()
{
    const std::shared_ptr<CCaptureLoop> run = CurrentRun();
    if (!run)
        return;
    run->WaitForEmission();
    run->Post(WM_TIMER, 1);
}

void WLiveCapture::RequestKeyFrame()
{
    if ((State() & SOURCE_STATE_STARTED) == 0)
        return;
    const std::shared_ptr<CCaptureLoop> run = CurrentRun();
    if (!run)
        return;
    // Requests that come while one waits are merged and post nothing.
    if (run->RequestKeyFrame())
        run->Post(WM_TIMER, 1);
}

ScreenRect WLiveCapture::CaptureRect() const
{
    return m_selection->CaptureRect();
}
