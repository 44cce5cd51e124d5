#include "slidewire/Connect.h"

#include "slideshow/SlideMessage.h"
#include "slidewire/FrameworkServices.h"
#include "slidewire/SlideShowSender.h"
#include "slidewire/SlideTitle.h"
#include "slidewire/Statement.h"

#include "framework/com/ReturnIfFailed.h"

#include <algorithm>

namespace {

using SlideMessage::ComposeText;

// The code a pointer type is reported with: arrow 0, pen 1, none 4, any
// other 0.
std::int16_t PointerCode(PpSlideShowPointerType type)
{
    switch (type) {
    case ppSlideShowPointerPen:
        return 1;
    case ppSlideShowPointerNone:
        return 4;
    default:
        return 0;
    }
}

// The view of the active presentation's running slide show.
HRESULT ActiveView(IApplication* application, CComPtr<ISlideShowView>& view)
{
    if (application == nullptr)
        return E_POINTER;
    CComPtr<IPresentation> presentation;
    RETURN_IF_FAILED(application->get_ActivePresentation(presentation.Receive()));
    CComPtr<ISlideShowWindow> window;
    RETURN_IF_FAILED(presentation->get_SlideShowWindow(window.Receive()));
    return window->get_View(view.Receive());
}

// The pen colour: the RGB value, or for a colour-scheme colour that entry
// of the slide's colour scheme (the slide is read from the view when not
// given). Stops at the first failure and leaves color as it was.
HRESULT PenColor(ISlideShowView* view, ISlide* knownSlide, std::int32_t* color)
{
    if (view == nullptr)
        return E_POINTER;
    CComPtr<IColorFormat> format;
    RETURN_IF_FAILED(view->get_PointerColor(format.Receive()));
    MsoColorType type = msoColorTypeRGB;
    RETURN_IF_FAILED(format->get_Type(&type));
    if (type != msoColorTypeScheme)
        return format->get_RGB(color);
    PpColorSchemeIndex index = ppForeground;
    RETURN_IF_FAILED(format->get_SchemeColor(&index));
    CComPtr<ISlide> slide(knownSlide);
    if (!slide)
        RETURN_IF_FAILED(view->get_Slide(slide.Receive()));
    CComPtr<IColorScheme> scheme;
    RETURN_IF_FAILED(slide->get_ColorScheme(scheme.Receive()));
    CComPtr<IRGBColor> entry;
    RETURN_IF_FAILED(scheme->Colors(index, entry.Receive()));
    return entry->get_RGB(color);
}

// The text of a shape's text frame: "Shape.TextFrame.TextRange.Text".
HRESULT ShapeText(IShape* shape, std::string* text)
{
    if (shape == nullptr)
        return E_POINTER;
    CComPtr<ITextFrame> frame;
    RETURN_IF_FAILED(shape->get_TextFrame(frame.Receive()));
    CComPtr<ITextRange> range;
    RETURN_IF_FAILED(frame->get_TextRange(range.Receive()));
    return range->get_Text(text);
}

HRESULT ShapeHasText(IShape* shape, MsoTriState* hasText)
{
    if (shape == nullptr)
        return E_POINTER;
    CComPtr<ITextFrame> frame;
    RETURN_IF_FAILED(shape->get_TextFrame(frame.Receive()));
    return frame->get_HasText(hasText);
}

} // namespace

const std::vector<std::string>& CConnect::SlideShowHosts()
{
    static const std::vector<std::string> HOSTS = {"Microsoft PowerPoint", "LibreOffice Impress"};
    return HOSTS;
}

std::int32_t CConnect::ReverseRgb(std::int32_t color)
{
    // The last six hexadecimal digits of the colour's 32-bit form, read as
    // red, green and blue pairs.
    const std::uint32_t digits = static_cast<std::uint32_t>(color) & 0xFFFFFFu;
    const std::uint32_t red = (digits >> 16) & 0xFF;
    const std::uint32_t green = (digits >> 8) & 0xFF;
    const std::uint32_t blue = digits & 0xFF;
    return static_cast<std::int32_t>(red | (green << 8) | (blue << 16));
}

CConnect::CConnect()
{
    BuildDispatchTable();
}

CConnect::~CConnect()
{
    ReleaseEverything();
}

void* CConnect::FindInterface(const IID& iid)
{
    if (iid == IID_IDTExtensibility2)
        return static_cast<IDTExtensibility2*>(this);
    if (iid == IID_IDispatch)
        return static_cast<IDispatch*>(this);
    return nullptr;
}

HRESULT CConnect::OnConnection(IApplication* application, ext_ConnectMode connectMode, IUnknown* addInInst)
{
    if (application == nullptr)
        return E_POINTER;
    m_application = application;
    m_services = ComQuery<IAddInServices>(addInInst, IID_IAddInServices);
    if (!m_services)
        m_services = CComPtr<IAddInServices>::Adopt(new CFrameworkServices());
    if (connectMode != ext_cm_Startup)
        OnStartupComplete();
    return S_OK;
}

HRESULT CConnect::OnStartupComplete()
{
    m_log.emplace();
    std::string name;
    CStatement::Read("Application.Name", name,
                     [&](std::string* value) { return m_application ? m_application->get_Name(value) : E_POINTER; });
    m_applicationName = name;
    const std::vector<std::string>& hosts = SlideShowHosts();
    if (std::find(hosts.begin(), hosts.end(), m_applicationName) != hosts.end())
        ConnectEvents(m_application.Get());

    CStatement::Run("frmTavroAbout.Hide", [&] {
        HRESULT hr = m_services ? m_services->LoadForm(EAddInForm::TimerForm) : E_POINTER;
        return SUCCEEDED(hr) ? m_services->HideForm(EAddInForm::TimerForm) : hr;
    });
    // The first tick switches the poll off again while no show runs.
    StartTimer(TIMER_MOUSE_MODE, MOUSE_MODE_INTERVAL_MS);
    UpdateTeacherMenu();
    StartTimer(TIMER_MOUSE_MODE, MOUSE_MODE_INTERVAL_MS);
    StartTimer(TIMER_FIND_TEACHER, FIND_TEACHER_INTERVAL_MS);
    m_delimiters = CSlideTitle::SplitAtSeparator(CSlideTitle::DELIMITER_TEXT);
    return S_OK;
}

HRESULT CConnect::OnBeginShutdown()
{
    RemoveTeacherMenu();
    return S_OK;
}

HRESULT CConnect::OnDisconnection(ext_DisconnectMode removeMode)
{
    if (removeMode != ext_dm_HostShutdown)
        OnBeginShutdown();
    ReleaseEverything();
    return S_OK;
}

void CConnect::ReleaseEverything()
{
    DisconnectEvents();
    m_menu.ReleaseButton();
    if (m_services) {
        m_services->KillTimer(TIMER_MOUSE_MODE);
        m_services->KillTimer(TIMER_FIND_TEACHER);
        m_services->UnloadForm(EAddInForm::AboutForm);
        m_services->UnloadForm(EAddInForm::TimerForm);
        m_services.Reset();
    }
    m_running = false;
    m_application.Reset();
}

void CConnect::ConnectEvents(IApplication* application)
{
    DisconnectEvents();
    m_officeApp = application;
    CComPtr<IConnectionPointContainer> container =
        ComQuery<IConnectionPointContainer>(application, IID_IConnectionPointContainer);
    CStatement::Run("officeApp events (advise)", [&] {
        if (!container)
            return E_NOINTERFACE;
        RETURN_IF_FAILED(container->FindConnectionPoint(DIID_EApplication, m_applicationEvents.Receive()));
        auto sink = CComPtr<CDispatchEventSink>::Adopt(new CDispatchEventSink(DIID_EApplication));
        sink->On(DISPID_SLIDESHOWBEGIN, [this](const std::vector<CVariant>&) { OnSlideShowBegin(); });
        sink->On(DISPID_SLIDESHOWNEXTSLIDE, [this](const std::vector<CVariant>&) { OnSlideShowNextSlide(); });
        sink->On(DISPID_SLIDESHOWNEXTBUILD, [this](const std::vector<CVariant>&) { OnSlideShowNextBuild(); });
        sink->On(DISPID_SLIDESHOWEND, [this](const std::vector<CVariant>&) { OnSlideShowEnd(); });
        const HRESULT hr = m_applicationEvents->Advise(sink->Identity(), &m_applicationCookie);
        if (FAILED(hr)) {
            sink->Detach();
            m_applicationEvents.Reset();
            return hr;
        }
        m_applicationSink = sink;
        return S_OK;
    });
}

void CConnect::DisconnectEvents()
{
    if (m_applicationEvents && m_applicationCookie != 0)
        m_applicationEvents->Unadvise(m_applicationCookie);
    if (m_applicationSink)
        m_applicationSink->Detach();
    m_applicationCookie = 0;
    m_applicationSink.Reset();
    m_applicationEvents.Reset();
    m_officeApp.Reset();
}

void CConnect::StartTimer(UINT timerId, UINT intervalMs)
{
    CStatement::Run(timerId == TIMER_MOUSE_MODE ? "tmrMouseMode.Enabled" : "tmrFindTeacherProcess.Enabled",
                    [&] { return m_services ? m_services->SetTimer(timerId, intervalMs, this) : E_POINTER; });
}

void CConnect::StopTimer(UINT timerId)
{
    if (m_services)
        m_services->KillTimer(timerId);
}

void CConnect::OnAddInTimer(UINT timerId)
{
    if (timerId == TIMER_MOUSE_MODE)
        OnMouseModeTimer();
    else if (timerId == TIMER_FIND_TEACHER)
        UpdateTeacherMenu();
}

void CConnect::SendSlideShowMessage(const std::string& text)
{
    ULONG_PTR sender = 0;
    if (m_services)
        m_services->get_FormHandle(EAddInForm::TimerForm, &sender);
    CSlideShowSender::Send(text, static_cast<WPARAM>(sender));
}

void CConnect::OnSlideShowBegin()
{
    CComPtr<IPresentation> presentation;
    CStatement::Run("Application.ActivePresentation", [&] {
        return m_officeApp ? m_officeApp->get_ActivePresentation(presentation.Receive()) : E_POINTER;
    });
    CStatement::Read("Presentation.FullName", m_pptFileName,
                     [&](std::string* value) { return presentation ? presentation->get_FullName(value) : E_POINTER; });
    std::string version;
    CStatement::Read("Application.Version", version,
                     [&](std::string* value) { return m_officeApp ? m_officeApp->get_Version(value) : E_POINTER; });
    const std::string text =
        std::string("&") + SlideMessage::PPT_SHOW_BEGIN + version + SlideMessage::FIELD_SEPARATOR + m_pptFileName;
    if (SlideMessage::HasPresentationEnding(text))
        SendSlideShowMessage(text);

    m_lastMouseColor = -1;
    m_lastMouseType = 4;
    m_running = true;
    StartTimer(TIMER_MOUSE_MODE, MOUSE_MODE_INTERVAL_MS);
    m_thumbnails.Prepare();
}

void CConnect::OnSlideShowNextSlide()
{
    CComPtr<ISlideShowView> view;
    CStatement::Run("ActivePresentation.SlideShowWindow.View", [&] { return ActiveView(m_officeApp.Get(), view); });
    CComPtr<ISlide> slide;
    CStatement::Run("SlideShowView.Slide", [&] { return view ? view->get_Slide(slide.Receive()) : E_POINTER; });
    std::int32_t index = 0;
    CStatement::Read("Slide.SlideIndex", index,
                     [&](std::int32_t* value) { return slide ? slide->get_SlideIndex(value) : E_POINTER; });

    m_slideText = ComposeSlideText(slide.Get(), index);
    SendSlideShowMessage(ComposeText(SlideMessage::PPT_SLIDE_CHANGED, {m_slideText}));

    const PointerState pointer = ReadPointer(view.Get(), slide.Get());
    if (m_thumbnails.IsKnown()) {
        CStatement::Run("Slide.Export", [&] {
            return slide ? slide->Export(m_thumbnails.PictureFor(index), EXPORT_FILTER, PICTURE_WIDTH, PICTURE_HEIGHT)
                         : E_POINTER;
        });
    }
    SendSlideShowMessage(ComposeText(SlideMessage::PPT_SLIDE_THUMB,
                                     {m_slideText, std::to_string(pointer.Code), std::to_string(pointer.Color)}));
    m_lastMouseType = pointer.Code;
    m_lastMouseColor = pointer.Color;
}

std::string CConnect::ComposeSlideText(ISlide* slide, int index) const
{
    CComPtr<IShapes> shapes;
    CStatement::Run("Slide.Shapes", [&] { return slide ? slide->get_Shapes(shapes.Receive()) : E_POINTER; });

    CSlideTitle::Source source;
    source.PlaceholderText = [&]() -> std::optional<std::string> {
        MsoTriState hasTitle = msoFalse;
        CStatement::Read("Shapes.HasTitle", hasTitle,
                         [&](MsoTriState* value) { return shapes ? shapes->get_HasTitle(value) : E_POINTER; });
        if (hasTitle == msoFalse)
            return std::nullopt;
        std::string text;
        CStatement::Read("Shapes.Title.TextFrame.TextRange.Text", text, [&](std::string* value) {
            if (!shapes)
                return E_POINTER;
            CComPtr<IShape> title;
            HRESULT hr = shapes->get_Title(title.Receive());
            return SUCCEEDED(hr) ? ShapeText(title.Get(), value) : hr;
        });
        return text;
    };
    source.ShapeCount = [&] {
        std::int32_t count = 0;
        CStatement::Read("Shapes.Count", count,
                         [&](std::int32_t* value) { return shapes ? shapes->get_Count(value) : E_POINTER; });
        return static_cast<int>(count);
    };
    source.ShapeText = [&](int item) -> std::optional<std::string> {
        CComPtr<IShape> shape;
        CStatement::Run("Shapes.Item", [&] { return shapes ? shapes->Item(item, shape.Receive()) : E_POINTER; });
        MsoTriState hasFrame = msoFalse;
        CStatement::Read("Shape.HasTextFrame", hasFrame,
                         [&](MsoTriState* value) { return shape ? shape->get_HasTextFrame(value) : E_POINTER; });
        if (hasFrame == msoFalse)
            return std::nullopt;
        MsoTriState hasText = msoFalse;
        CStatement::Read("Shape.TextFrame.HasText", hasText,
                         [&](MsoTriState* value) { return ShapeHasText(shape.Get(), value); });
        if (hasText == msoFalse)
            return std::nullopt;
        std::string text;
        CStatement::Read("Shape.TextFrame.TextRange.Text", text,
                         [&](std::string* value) { return ShapeText(shape.Get(), value); });
        return text;
    };
    return CSlideTitle::SlideText(index, source, m_delimiters);
}

CConnect::PointerState CConnect::ReadPointer(ISlideShowView* view, ISlide* slide) const
{
    PointerState state;
    PpSlideShowPointerType type = ppSlideShowPointerArrow;
    if (CStatement::Read("SlideShowView.PointerType", type, [&](PpSlideShowPointerType* value) {
            return view ? view->get_PointerType(value) : E_POINTER;
        }))
        state.Code = PointerCode(type);
    if (state.Code == 1)
        CStatement::Run("SlideShowView.PointerColor", [&] { return PenColor(view, slide, &state.Color); });
    return state;
}

void CConnect::OnSlideShowNextBuild()
{
    SendSlideShowMessage(ComposeText(SlideMessage::PPT_NEXT_BUILD, {}));
}

void CConnect::OnSlideShowEnd()
{
    m_running = false;
    StopTimer(TIMER_MOUSE_MODE);
    SendSlideShowMessage(ComposeText(SlideMessage::PPT_SHOW_END, {}));
    m_thumbnails.Clear();
}

void CConnect::OnMouseModeTimer()
{
    if (m_log)
        m_log->LogStr("tmrMouseMode_Timer in");
    if (!m_running) {
        StopTimer(TIMER_MOUSE_MODE);
        return;
    }
    // The poll stops at its first failure and hands it to the log.
    const auto fail = [this](const char* what, HRESULT hr) {
        CStatement::Check(what, hr);
        if (m_log)
            m_log->LogErr(hr, PROG_ID, std::string(what) + " failed");
    };
    CComPtr<ISlideShowView> view;
    HRESULT hr = ActiveView(m_officeApp.Get(), view);
    if (FAILED(hr))
        return fail("ActivePresentation.SlideShowWindow.View", hr);
    PpSlideShowPointerType type = ppSlideShowPointerArrow;
    hr = view->get_PointerType(&type);
    if (FAILED(hr))
        return fail("SlideShowView.PointerType", hr);
    const std::int16_t code = PointerCode(type);
    if (!m_running) {
        StopTimer(TIMER_MOUSE_MODE);
        return;
    }
    std::int32_t color = -1;
    if (code == 1) {
        hr = PenColor(view.Get(), nullptr, &color);
        if (FAILED(hr))
            return fail("SlideShowView.PointerColor", hr);
    }
    if (m_log) {
        m_log->LogStr("iMouseType = " + std::to_string(code));
        m_log->LogStr("iLastMouseType = " + std::to_string(m_lastMouseType));
        m_log->LogStr("lMouseColor = " + std::to_string(color));
        m_log->LogStr("lLastMouseColor = " + std::to_string(m_lastMouseColor));
        m_log->LogStr("lMouseColor = RGB(" + std::to_string(color & 0xFF) + "," + std::to_string((color >> 8) & 0xFF) +
                      "," + std::to_string((color >> 16) & 0xFF) + ")");
    }
    if (code == m_lastMouseType && color == m_lastMouseColor)
        return;
    SendSlideShowMessage(ComposeText(SlideMessage::PPT_POINTER_MODE, {std::to_string(code), std::to_string(color)}));
    m_lastMouseType = code;
    m_lastMouseColor = color;
}

void CConnect::UpdateTeacherMenu()
{
    CStatement::Run("frmAbout.Hide",
                    [&] { return m_services ? m_services->HideForm(EAddInForm::AboutForm) : E_POINTER; });
    if (!IsTeacherRunning(TEACHER_CLIENT)) {
        RemoveTeacherMenu();
        return;
    }
    m_menu.Add(m_application.Get(), [this] { OnAboutClick(); });
}

void CConnect::RemoveTeacherMenu()
{
    m_menu.Remove(m_application.Get());
}

bool CConnect::IsTeacherRunning(const std::string& executableName)
{
    BOOL running = 0;
    CStatement::Read("IsTeacherRunning", running, [&](BOOL* value) {
        return m_services ? m_services->IsProcessRunning(executableName, value) : E_POINTER;
    });
    return running != 0;
}

void CConnect::OnAboutClick()
{
    CStatement::Run("frmAbout.Show",
                    [&] { return m_services ? m_services->ShowForm(EAddInForm::AboutForm) : E_POINTER; });
}

void CConnect::BuildDispatchTable()
{
    m_table.AddProperty(
        DISPID_PPTFILENAME, "pptFileName", VT_BSTR, [this] { return CVariant(m_pptFileName); },
        [this](const CVariant& value) {
            m_pptFileName = value.Text();
            return S_OK;
        });
    m_table.AddProperty(
        DISPID_OFFICEAPP, "officeApp", VT_UNKNOWN,
        [this] { return CVariant(static_cast<IUnknown*>(m_officeApp.Get())); },
        [this](const CVariant& value) {
            CComPtr<IApplication> application = ComQuery<IApplication>(value.Unknown(), IID_IApplication);
            if (value.Unknown() != nullptr && !application)
                return DISP_E_TYPEMISMATCH;
            if (application)
                ConnectEvents(application.Get());
            else
                DisconnectEvents();
            return S_OK;
        });
    m_table.AddProperty(
        DISPID_ADDIN, "Addin", VT_UNKNOWN, [this] { return CVariant(m_addin.Get()); },
        [this](const CVariant& value) {
            m_addin = value.Unknown();
            return S_OK;
        });
    m_table.AddMethod(DISPID_REVERSERGB, "reverseRGB", VT_I4, {VT_I4},
                      [](std::vector<CVariant>& args, CVariant& result) {
                          result = CVariant(ReverseRgb(args[0].I4()));
                          return S_OK;
                      });
}

HRESULT CConnect::GetIDsOfNames(const std::vector<std::string>& names, std::vector<DISPID>& ids)
{
    return m_table.GetIDsOfNames(names, ids);
}

HRESULT CConnect::Invoke(DISPID id, std::uint16_t flags, DISPPARAMS& params, CVariant* result, UINT* argError)
{
    return m_table.Invoke(id, flags, params, result, argError);
}
