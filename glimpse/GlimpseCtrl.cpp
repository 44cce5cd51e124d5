#include "glimpse/GlimpseCtrl.h"

#include "glimpse/DesktopWindows.h"
#include "glimpse/GlimpseIds.h"
#include "glimpse/core/GlimpseMessages.h"
#include "glimpse/core/RecordView.h"
#include "glimpse/core/StreamBuffer.h"
#include "glimpse/core/StreamBufferRef.h"
#include "glimpse/outputs/DisplayerWindow.h"

#include "framework/system/HeapText.h"
#include "framework/system/TextCodec.h"
#include "framework/window/Messages.h"

namespace {

// The last-error texts the control sets itself (nodes add their own).
constexpr const char* NO_SOURCE = "没有源";
constexpr const char* ALREADY_EXISTS = "已经存在";
constexpr const char* START_FAILED = "启动失败";
constexpr const char* DISPLAYER_EXISTS = "已经有显示了,不能同时显示两个";
constexpr const char* EVENT_HANDLE_EXISTS = "已经有事件触发器";
constexpr const char* DPLAY_NO_REMOTE_CONTROL = "DPlay 连接目前还不支持远程控制";
constexpr const char* RENDER_NOT_EXIST = "Not Exist";
constexpr const char* RENDERS_BEHIND = "Must Remove Render Behinds First";
constexpr const char* REMOVE_NO_SOURCE = "No Source";
constexpr const char* SOURCE_NOT_CLOSED = "Not Closed";
constexpr const char* ALREADY_INITIALISED = "已经初始化";
constexpr const char* NOT_INITIALISED = "没有初始化";
constexpr const char* ALREADY_STARTED = "已经开始";
constexpr const char* NO_TRANSFER_CHANNEL = "没有文件传输通道";
// The texts with which a network source that connected but was refused its
// password or remote control leaves Init; the graph goes on without them.
constexpr const char* PASSWORD_REFUSED = "密码错误";
constexpr const char* CONTROL_REFUSED = "不允许远程控制";

// The cursor record's bit for the first pointer button held down.
constexpr std::uint16_t LEFT_BUTTON_DOWN_FLAG = 0x02;

CVariant I4(std::int32_t value)
{
    return CVariant(value);
}

CVariant I2(std::int16_t value)
{
    return CVariant(value);
}

} // namespace

CGlimpseCtrl::CGlimpseCtrl(CNodeFactory factory) : CComControl(DIID__DGlimpseEvents), m_factory(std::move(factory))
{
    AddProperties();
    AddGraphMethods();
    AddSourceMethods();
    AddRenderMethods();
    AddOtherMethods();
}

CGlimpseCtrl::~CGlimpseCtrl()
{
    CloseGraph();
    // Transfers may still post through this control until they end: each
    // one's destruction stops its waits, shuts its socket down and joins it.
    m_tasks.clear();
}

// -- The dispatch interface --------------------------------------------------

void CGlimpseCtrl::AddI4Method(DISPID id, const char* name, std::vector<VARTYPE> params,
                               std::function<std::int32_t(std::vector<CVariant>& args)> body)
{
    m_dispatch.AddMethod(id, name, VT_I4, std::move(params),
                         [body = std::move(body)](std::vector<CVariant>& args, CVariant& result) {
                             result = I4(body(args));
                             return S_OK;
                         });
}

void CGlimpseCtrl::AddProperties()
{
    m_dispatch.AddProperty(
        DISPID_GLIMPSE_CURRENTPOSITION, "CurrentPosition", VT_I4,
        [this] { return I4(m_source ? m_source->GetPosition() : 0); },
        [this](const CVariant& value) {
            if (m_source)
                m_source->SetPosition(value.I4());
            return S_OK;
        });
    // Read-only: a put answers CTL_E_SETNOTSUPPORTED.
    m_dispatch.AddProperty(DISPID_GLIMPSE_CURRENTSTATE, "CurrentState", VT_I2, [this] { return I2(CurrentState()); });
    m_dispatch.AddProperty(
        DISPID_GLIMPSE_RATE, "Rate", VT_R4, [this] { return CVariant(m_source ? m_source->GetRate() : 1.0f); },
        [this](const CVariant& value) {
            if (m_source)
                m_source->SetRate(value.R4());
            return S_OK;
        });
    m_dispatch.AddProperty(DISPID_GLIMPSE_TOTALLENGTH, "TotalLength", VT_I4,
                           [this] { return I4(m_source ? m_source->GetTotalLength() : 0); });
    // The layer has no bound-property notification and no modified flag: a
    // put stores the picture and repaints.
    m_dispatch.AddProperty(
        DISPID_GLIMPSE_PICTURE, "Picture", VT_DISPATCH,
        [this] { return CVariant(static_cast<IDispatch*>(m_picture.Get())); },
        [this](const CVariant& value) {
            CComPtr<IPicture> picture = ComQuery<IPicture>(value.Dispatch(), IID_IPicture);
            if (value.Dispatch() != nullptr && !picture)
                return DISP_E_TYPEMISMATCH;
            m_picture = picture;
            InvalidateControl();
            return S_OK;
        });
    m_dispatch.AddProperty(
        DISPID_GLIMPSE_DISPLAYUSEDDRAW, "DisplayUseDDraw", VT_BOOL, [this] { return CVariant(m_displayUseDDraw); },
        [this](const CVariant& value) {
            m_displayUseDDraw = value.Bool();
            return S_OK;
        });
    m_dispatch.AddProperty(
        DISPID_GLIMPSE_REPACKLEN, "RepackLen", VT_I4, [this] { return I4(m_repackLen); },
        [this](const CVariant& value) {
            m_repackLen = value.I4();
            return S_OK;
        });
    m_dispatch.AddProperty(
        DISPID_GLIMPSE_BANDLIMITERPREFERDELAY, "BandLimiterPreferDelay", VT_BOOL,
        [this] { return CVariant(m_bandLimiterPreferDelay); },
        [this](const CVariant& value) {
            m_bandLimiterPreferDelay = value.Bool();
            return S_OK;
        });
}

void CGlimpseCtrl::AddGraphMethods()
{
    AddI4Method(DISPID_GLIMPSE_INIT, "Init", {}, [this](auto&) { return InitGraph(); });
    AddI4Method(DISPID_GLIMPSE_START, "Start", {}, [this](auto&) { return StartGraph(); });
    AddI4Method(DISPID_GLIMPSE_STOP, "Stop", {}, [this](auto&) {
        if (m_source)
            m_source->Stop();
        return 0;
    });
    AddI4Method(DISPID_GLIMPSE_PAUSE, "Pause", {},
                [this](auto&) { return m_source && m_source->Pause() != 0 ? 0 : -1; });
    AddI4Method(DISPID_GLIMPSE_RESUME, "Resume", {},
                [this](auto&) { return m_source && m_source->Resume() != 0 ? 0 : -1; });
    m_dispatch.AddMethod(DISPID_GLIMPSE_CLOSE, "Close", VT_EMPTY, {}, [this](auto&, auto&) {
        CloseGraph();
        return S_OK;
    });
    AddI4Method(DISPID_GLIMPSE_REMOVESOURCE, "RemoveSource", {}, [this](auto&) { return RemoveSource(); });
    AddI4Method(DISPID_GLIMPSE_REMOVERENDER, "RemoveRender", {VT_I4},
                [this](std::vector<CVariant>& args) { return RemoveRender(args[0].I4()); });
    AddI4Method(DISPID_GLIMPSE_PLAYSECTION, "PlaySection", {VT_I4, VT_I4}, [this](std::vector<CVariant>& args) {
        return m_source && m_source->PlaySection(args[0].I4(), args[1].I4()) != 0 ? 1 : -1;
    });
    m_dispatch.AddMethod(DISPID_GLIMPSE_GETLASTERROR, "GetLastError", VT_BSTR, {}, [this](auto&, CVariant& result) {
        result = CVariant(LastError());
        return S_OK;
    });
}

void CGlimpseCtrl::AddSourceMethods()
{
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDCAPTURESOURCE, "AddCaptureSource", VT_I4,
                         {VT_I2, VT_I2, VT_I2, VT_I2, VT_I2, VT_I2, VT_I2, VT_I2, VT_I2, VT_I2, VT_I2, VT_BOOL},
                         [this](std::vector<CVariant>& args, CVariant& result) {
                             CaptureSourceArgs capture;
                             capture.type = args[0].I2();
                             capture.windowIndex = args[1].I2();
                             capture.keyFrameInterval = args[2].I2();
                             capture.frameInterval = args[3].I2();
                             capture.mouseInterval = args[4].I2();
                             capture.colorDepth = args[5].I2();
                             capture.xMin = args[6].I2();
                             capture.yMin = args[7].I2();
                             capture.xMax = args[8].I2();
                             capture.yMax = args[9].I2();
                             capture.bmpWidth = args[10].I2();
                             capture.record = args[11].Bool();
                             return AddSourceNode(capture, true, result);
                         });
    // savepath is not used.
    m_dispatch.AddMethod(
        DISPID_GLIMPSE_ADDTCPSOURCE, "AddTCPSource", VT_I4, {VT_BOOL, VT_BSTR, VT_I4, VT_BSTR, VT_BSTR, VT_BOOL, VT_I4},
        [this](std::vector<CVariant>& args, CVariant& result) {
            if (args[0].Bool())
                return AddSourceNode(DirectPlaySourceArgs{args[1].Text(), args[2].I4()}, false, result);
            return AddSourceNode(
                TcpSourceArgs{args[1].Text(), args[2].I4(), args[3].Text(), args[5].Bool(), args[6].I4()}, false,
                result);
        });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDFILESOURCE, "AddFileSource", VT_I4, {VT_BSTR},
                         [this](std::vector<CVariant>& args, CVariant& result) {
                             return AddSourceNode(FileSourceArgs{args[0].Text()}, false, result);
                         });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDUDPSOURCE, "AddUDPSource", VT_I4,
                         {VT_BOOL, VT_BSTR, VT_BSTR, VT_I4, VT_BSTR},
                         [this](std::vector<CVariant>& args, CVariant& result) {
                             return AddSourceNode(UdpSourceArgs{args[0].Bool(), args[1].Text(), args[2].Text(),
                                                                args[3].I4(), args[4].Text()},
                                                  false, result);
                         });
}

void CGlimpseCtrl::AddRenderMethods()
{
    const RenderRole keyFrame{ESlot::None, true};
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDBANDLIMITER, "AddBandLimiter", VT_I4, {VT_I4, VT_I4},
                         [this, keyFrame](std::vector<CVariant>& args, CVariant& result) {
                             return AddRenderNode(
                                 BandLimiterArgs{args[0].I4(), args[1].I4(), m_repackLen, m_bandLimiterPreferDelay},
                                 keyFrame, result);
                         });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDTHREADBUFFER, "AddThreadBuffer", VT_I4, {VT_I4},
                         [this, keyFrame](std::vector<CVariant>& args, CVariant& result) {
                             return AddRenderNode(ThreadBufferArgs{args[0].I4()}, keyFrame, result);
                         });
    m_dispatch.AddMethod(
        DISPID_GLIMPSE_ADDSIZETRANSFORMER, "AddSizeTransformer", VT_I4, {VT_I4, VT_I4, VT_I4},
        [this](std::vector<CVariant>& args, CVariant& result) {
            return AddRenderNode(SizeTransformerArgs{args[0].I4(), args[1].I4()}, RenderRole{}, result);
        });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDEVENTHANDLE, "AddEventHandle", VT_I4, {VT_I4},
                         [this](std::vector<CVariant>& args, CVariant& result) {
                             return AddRenderNode(EventHandleArgs{args[0].I4()}, RenderRole{ESlot::EventHandle},
                                                  result);
                         });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDDISPLAYER, "AddDisplayer", VT_I4, {VT_BOOL},
                         [this](std::vector<CVariant>& args, CVariant& result) {
                             const bool attached = args[0].Bool();
                             return AddRenderNode(DisplayerArgs{attached, m_displayUseDDraw, ControlWindow()},
                                                  RenderRole{ESlot::Displayer, true, attached}, result);
                         });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDFILEWRITER, "AddFileWriter", VT_I4, {VT_BSTR},
                         [this, keyFrame](std::vector<CVariant>& args, CVariant& result) {
                             return AddRenderNode(FileWriterArgs{args[0].Text()}, keyFrame, result);
                         });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDFILEAPPENDER, "AddFileAppender", VT_I4, {VT_BSTR},
                         [this, keyFrame](std::vector<CVariant>& args, CVariant& result) {
                             return AddRenderNode(FileAppenderArgs{args[0].Text()}, keyFrame, result);
                         });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDFLASHMAKER, "AddFlashMaker", VT_I4, {VT_I4, VT_I4, VT_BSTR, VT_BOOL, VT_I4},
                         [this, keyFrame](std::vector<CVariant>& args, CVariant& result) {
                             return AddRenderNode(FlashMakerArgs{args[0].I4(), args[1].I4(), args[2].Text(),
                                                                 args[3].Bool(), args[4].I4()},
                                                  keyFrame, result);
                         });
    m_dispatch.AddMethod(
        DISPID_GLIMPSE_ADDTCPRENDER, "AddTCPRender", VT_I4, {VT_BOOL, VT_I4, VT_BSTR, VT_BOOL},
        [this](std::vector<CVariant>& args, CVariant& result) {
            const bool control = args[3].Bool();
            if (args[0].Bool()) {
                RenderRole role;
                role.refusal = control ? DPLAY_NO_REMOTE_CONTROL : nullptr;
                return AddRenderNode(DirectPlayRenderArgs{args[1].I4(), args[2].Text()}, role, result);
            }
            return AddRenderNode(TcpRenderArgs{args[1].I4(), control, args[2].Text()}, RenderRole{}, result);
        });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDUDPRENDER, "AddUDPRender", VT_I4, {VT_BOOL, VT_BSTR, VT_I4, VT_I4},
                         [this](std::vector<CVariant>& args, CVariant& result) {
                             return AddRenderNode(
                                 UdpRenderArgs{args[0].Bool(), args[1].Text(), args[2].I4(), args[3].I4()},
                                 RenderRole{}, result);
                         });
}

void CGlimpseCtrl::AddOtherMethods()
{
    AddI4Method(DISPID_GLIMPSE_ADDDELAYER, "AddDelayer", {VT_I4}, [](auto&) { return 0; });
    AddI4Method(DISPID_GLIMPSE_ADDCUSTOMEVENT, "AddCustomEvent", {VT_I4, VT_BSTR}, [this](std::vector<CVariant>& args) {
        if (m_captureSource)
            m_captureSource->AddCustomEvent(args[0].I4(), args[1].Text());
        return 0;
    });
    // The enumeration keeps no window, so a success always answers the size
    // of an empty list.
    AddI4Method(DISPID_GLIMPSE_ENUMDESKTOPWINDOWS, "EnumDesktopWindows", {VT_I4},
                [](auto&) { return CDesktopWindows::Enumerate([](std::uint32_t) {}) ? 0 : -1; });
    AddI4Method(DISPID_GLIMPSE_SENDFILEUSINGTCP, "SendFileUsingTCP", {VT_I4, VT_BSTR, VT_I4},
                [this](auto&) { return Fail(NO_TRANSFER_CHANNEL); });
    m_dispatch.AddMethod(DISPID_GLIMPSE_ADDFILETRANSFER, "AddFileTransfer", VT_I4, {VT_BSTR},
                         [this](std::vector<CVariant>& args, CVariant& result) {
                             return AddTask(FileSendArgs{args[0].Text(), this, &m_sendTurn}, result);
                         });
    m_dispatch.AddMethod(
        DISPID_GLIMPSE_ADDFILERECV, "AddFileRecv", VT_I4, {VT_BSTR, VT_BSTR},
        [this](std::vector<CVariant>& args, CVariant& result) {
            return AddTask(FileReceiveArgs{args[0].Text(), args[1].Text(), this, &m_receiveTurn}, result);
        });
}

// -- Building the graph -----------------------------------------------------

template <typename Args>
HRESULT CGlimpseCtrl::AddSourceNode(const Args& args, bool isCaptureSource, CVariant& result)
{
    if (!m_factory.Has<Args>())
        return E_NOTIMPL;
    if (m_source) {
        result = I4(Fail(ALREADY_EXISTS));
        return S_OK;
    }
    std::unique_ptr<CSource> source = m_factory.Create(args);
    if (!source) {
        result = I4(Fail(START_FAILED));
        return S_OK;
    }
    source->SetOwner(this);
    m_source = std::move(source);
    m_tail = m_source.get();
    {
        std::lock_guard lock(m_captureSourceLock);
        m_captureSource = isCaptureSource ? m_source.get() : nullptr;
    }
    result = I4(0);
    return S_OK;
}

template <typename Args>
HRESULT CGlimpseCtrl::AddRenderNode(const Args& args, const RenderRole& role, CVariant& result)
{
    if (!m_factory.Has<Args>())
        return E_NOTIMPL;
    std::int32_t outcome = -1;
    if (m_tail == nullptr)
        outcome = Fail(NO_SOURCE);
    else if (role.slot == ESlot::Displayer && m_displayer != nullptr)
        outcome = Fail(DISPLAYER_EXISTS);
    else if (role.slot == ESlot::EventHandle && m_eventHandle != nullptr)
        outcome = Fail(EVENT_HANDLE_EXISTS);
    else if (role.refusal != nullptr)
        outcome = Fail(role.refusal);
    else if (std::unique_ptr<CRender> render = m_factory.Create(args))
        outcome = AttachRender(std::move(render), role);
    else
        outcome = Fail(START_FAILED);
    result = I4(outcome);
    return S_OK;
}

template <typename Args>
HRESULT CGlimpseCtrl::AddTask(const Args& args, CVariant& result)
{
    if (!m_factory.Has<Args>())
        return E_NOTIMPL;
    if (std::unique_ptr<IControlTask> task = m_factory.Create(args))
        m_tasks.push_back(std::move(task));
    result = I4(0);
    return S_OK;
}

std::int32_t CGlimpseCtrl::AttachRender(std::unique_ptr<CRender> node, const RenderRole& role)
{
    CRender* render = node.get();
    CSource* const attachedTo = m_tail;
    const std::int32_t index = ++m_renderCounter;
    m_renders.emplace(index, std::move(node));
    attachedTo->AddRender(render);
    // A filter passes its records on: the renders added after it go behind it.
    if (render->Kind() == RENDER_KIND_FILTER) {
        if (auto* output = dynamic_cast<CSource*>(render))
            m_tail = output;
    }
    if (role.slot == ESlot::Displayer) {
        m_displayer = render;
        m_displayerAttached = role.attachedPreview;
    } else if (role.slot == ESlot::EventHandle) {
        m_eventHandle = render;
    }
    if (!SourceInitialised())
        return index;

    // The graph runs already: the new node starts at once.
    if (render->Init() != 0) {
        attachedTo->SetFeedBackChanged();
        if (role.requestsKeyFrame)
            attachedTo->RequestKeyFrame();
        return index;
    }
    attachedTo->RemoveRender(render);
    SetLastError(START_FAILED);
    if (render == m_displayer)
        m_displayer = nullptr;
    if (render == m_eventHandle)
        m_eventHandle = nullptr;
    m_tail = attachedTo;
    m_renders.erase(index);
    return -1;
}

// -- Running the graph ------------------------------------------------------

bool CGlimpseCtrl::SourceInitialised() const
{
    return m_source && (m_source->State() & SOURCE_STATE_INITIALISED) != 0;
}

std::int16_t CGlimpseCtrl::CurrentState() const
{
    if (!m_source)
        return GLIMPSE_STATE_NO_SOURCE;
    const std::uint16_t state = m_source->State();
    if (state & SOURCE_STATE_PAUSED)
        return GLIMPSE_STATE_PAUSED;
    if (state & SOURCE_STATE_STARTED)
        return GLIMPSE_STATE_STARTED;
    if (state & SOURCE_STATE_INITIALISED)
        return GLIMPSE_STATE_INITED;
    return GLIMPSE_STATE_UNINITIATED;
}

std::int32_t CGlimpseCtrl::InitGraph()
{
    if (!m_source)
        return Fail(NO_SOURCE);
    if (SourceInitialised())
        return Fail(ALREADY_INITIALISED);
    std::uint64_t errorsBefore = 0;
    {
        std::lock_guard lock(m_lastErrorLock);
        errorsBefore = m_lastErrorCount;
    }
    if (m_source->Init() == 0) {
        // Only a refusal the source reported during this Init lets the graph
        // go on; a text left by an earlier call does not.
        std::lock_guard lock(m_lastErrorLock);
        const bool refusedNow = m_lastErrorCount != errorsBefore;
        if (!refusedNow || (m_lastError != PASSWORD_REFUSED && m_lastError != CONTROL_REFUSED))
            return -1;
    }
    for (auto& [index, render] : m_renders) {
        if (render->Init() == 0)
            return -1;
    }
    m_source->SetFeedBackChanged();
    return 0;
}

std::int32_t CGlimpseCtrl::StartGraph()
{
    if (!SourceInitialised())
        return Fail(NOT_INITIALISED);
    if (m_source->State() & SOURCE_STATE_STARTED)
        return Fail(ALREADY_STARTED);
    return m_source->Start() != 0 ? 0 : -1;
}

void CGlimpseCtrl::CloseGraph()
{
    if (m_source)
        m_source->Close();
    DestroyRenders();
    m_tail = m_source.get();
    RemoveSource();
}

std::int32_t CGlimpseCtrl::RemoveSource()
{
    if (!m_source)
        return Fail(REMOVE_NO_SOURCE);
    if (SourceInitialised())
        return Fail(SOURCE_NOT_CLOSED);
    DestroyRenders();
    m_tail = nullptr;
    {
        std::lock_guard lock(m_captureSourceLock);
        m_captureSource = nullptr;
    }
    m_source.reset();
    return 0;
}

void CGlimpseCtrl::DestroyRenders()
{
    // Closed in index order while every render is still attached: a filter
    // flushes into the renders behind it, which are still open, and nothing
    // produces any more because the source and every filter before are closed.
    for (auto& [index, render] : m_renders)
        render->Close();
    // Detached and deleted from the highest index down, so a render behind a
    // filter goes before the filter it is attached to.
    for (auto it = m_renders.rbegin(); it != m_renders.rend(); ++it) {
        if (CSource* upstream = it->second->GetSource())
            upstream->RemoveRender(it->second.get());
        it->second.reset();
    }
    m_renders.clear();
    m_displayer = nullptr;
    m_displayerAttached = false;
    m_eventHandle = nullptr;
}

std::int32_t CGlimpseCtrl::RemoveRender(std::int32_t index)
{
    const auto found = m_renders.find(index);
    if (found == m_renders.end())
        return Fail(RENDER_NOT_EXIST);
    CRender* render = found->second.get();
    if (render->Kind() == RENDER_KIND_FILTER) {
        if (auto* output = dynamic_cast<CSource*>(render)) {
            if (output->GetRenderCount() > 0)
                return Fail(RENDERS_BEHIND);
            m_tail = render->GetSource();
        }
    }
    // Detached first: the source's list lock waits for a delivery in
    // progress, so no producer is inside the render when it closes.
    if (CSource* upstream = render->GetSource())
        upstream->RemoveRender(render);
    render->Close();
    if (render == m_displayer) {
        m_displayer = nullptr;
        m_displayerAttached = false;
    }
    if (render == m_eventHandle)
        m_eventHandle = nullptr;
    m_renders.erase(found);
    if (m_tail != nullptr)
        m_tail->SetFeedBackChanged();
    return 0;
}

// -- The owner side, from any thread -----------------------------------------

ScreenRect CGlimpseCtrl::CaptureRect() const
{
    std::lock_guard lock(m_captureSourceLock);
    return m_captureSource != nullptr ? m_captureSource->CaptureRect() : ScreenRect{};
}

void CGlimpseCtrl::SetLastError(std::string_view text)
{
    std::lock_guard lock(m_lastErrorLock);
    m_lastError = text;
    ++m_lastErrorCount;
}

std::string CGlimpseCtrl::LastError() const
{
    std::lock_guard lock(m_lastErrorLock);
    return m_lastError;
}

std::int32_t CGlimpseCtrl::Fail(std::string_view text)
{
    SetLastError(text);
    return -1;
}

bool CGlimpseCtrl::PostToControl(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                 GlimpsePayloadDeleter deleter)
{
    return CComControl::PostToControl(message, wParam, lParam, deleter);
}

// -- The control's window ----------------------------------------------------

HRESULT CGlimpseCtrl::SetObjectRects(const RECT& position)
{
    const HRESULT hr = CComControl::SetObjectRects(position);
    if (SUCCEEDED(hr) && m_displayerAttached) {
        if (auto* preview = dynamic_cast<IDisplayerWindow*>(m_displayer)) {
            if (HWND window = preview->DisplayerWindow())
                ::PostMessage(window, WM_SIZE, 0, 0);
        }
    }
    return hr;
}

void CGlimpseCtrl::OnDraw(CDC& dc, const CRect& bounds)
{
    CComControl::OnDraw(dc, bounds);
    if (m_picture)
        m_picture->Render(dc, bounds);
}

std::vector<CLSID> CGlimpseCtrl::PropertyPages() const
{
    return {CLSID_GlimpsePropPage};
}

std::string CGlimpseCtrl::TypeName() const
{
    return GLIMPSE_CTRL_TYPE_NAME;
}

LRESULT CGlimpseCtrl::OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_GLIMPSE_CUSTOMEVENT:
        OnCustomEventMessage(wParam);
        return 0;
    case WM_GLIMPSE_DISPLAYSIZE:
        FireEvent(DISPID_GLIMPSE_ONDISPLAYSIZECHANGE,
                  {I2(static_cast<std::int16_t>(wParam)), I2(static_cast<std::int16_t>(lParam))});
        return 0;
    case WM_GLIMPSE_RESERVED:
        return 0;
    case WM_GLIMPSE_MOUSEEVENT:
        OnMouseEventMessage(wParam);
        return 0;
    case WM_GLIMPSE_NETERROR:
        FireEvent(DISPID_GLIMPSE_ONNETERROR, {I4(0)});
        return 0;
    case WM_GLIMPSE_FILETRANSFERDONE:
        OnFileTransferMessage(wParam);
        return 0;
    default:
        return CComControl::OnControlMessage(message, wParam, lParam);
    }
}

// Each handler takes the payload over, reads what the event needs and frees
// it before firing: the host may release the control inside the event.
void CGlimpseCtrl::OnCustomEventMessage(WPARAM wParam)
{
    // The posted holder carried one reference, which this handle now owns.
    CStreamBufferRef holder = CStreamBufferRef::Adopt(CStreamBuffer::FromPosted(wParam));
    if (!holder)
        return;
    std::vector<CVariant> args;
    {
        const auto block = holder->Record();
        const CRecordView view(block->Bytes());
        const auto event = view.CustomEvent();
        if (!event)
            return;
        args = {I4(static_cast<std::int32_t>(view.Header().timeMs)), I4(static_cast<std::int32_t>(event->eventType)),
                CVariant(CTextCodec::AnsiToUtf8(event->text))};
    }
    holder.Reset();
    FireEvent(DISPID_GLIMPSE_ONCUSTOMEVENT, args);
}

void CGlimpseCtrl::OnMouseEventMessage(WPARAM wParam)
{
    // The posted holder carried one reference, which this handle now owns.
    CStreamBufferRef holder = CStreamBufferRef::Adopt(CStreamBuffer::FromPosted(wParam));
    if (!holder)
        return;
    std::vector<CVariant> args;
    {
        const auto block = holder->Record();
        const CRecordView view(block->Bytes());
        const auto cursor = view.Cursor();
        if (!cursor)
            return;
        const CursorShape& shape = cursor->shape;
        args = {I4(static_cast<std::int32_t>(view.Header().timeMs)), I2(shape.x), I2(shape.y),
                CVariant((shape.flags & LEFT_BUTTON_DOWN_FLAG) != 0),
                CVariant((shape.flags & CURSOR_FLAG_HIDDEN) != 0)};
    }
    holder.Reset();
    FireEvent(DISPID_GLIMPSE_ONMOUSEEVENT, args);
}

void CGlimpseCtrl::OnFileTransferMessage(WPARAM wParam)
{
    std::unique_ptr<std::string> path = TakeHeapText(wParam);
    if (!path)
        return;
    std::vector<CVariant> args{CVariant(*path), I4(0)};
    path.reset();
    FireEvent(DISPID_GLIMPSE_ONFILETRANSFERCOMPLETED, args);
}
