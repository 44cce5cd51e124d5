#include "glimpse/capture/ShareSelector.h"

#include "glimpse/capture/AreaFrame.h"
#include "glimpse/capture/SelectDialog.h"
#include "glimpse/capture/WLiveCapture.h"

#include "framework/window/Cursor.h"
#include "framework/window/Dialog.h"
#include "framework/window/MessageBox.h"

#include <cstdio>

namespace {

constexpr const char* PICTURE_FILES[] = {"picker.png", "picker_dragging.png", "picker_disabled.png"};
constexpr const char* CURSOR_FILE = "picker_cursor.png";
constexpr int CURSOR_HOT_X = 16;
constexpr int CURSOR_HOT_Y = 16;

} // namespace

CShareSelector::CShareSelector(CDialog& dialog, WLiveCapture& capture) : m_dialog(dialog), m_capture(capture) {}

CShareSelector::~CShareSelector()
{
    if (m_dragging)
        CancelPick();
    if (m_pickCursor != nullptr)
        DestroyCursor(m_pickCursor);
}

bool CShareSelector::Init()
{
    const std::string folder = m_capture.PictureFolder() + "/";
    for (int i = 0; i < PICTURES; ++i)
        m_pictures[static_cast<std::size_t>(i)].LoadFromFile(folder + PICTURE_FILES[i]);
    m_pickCursor = CreateCursorFromFile(folder + CURSOR_FILE, CURSOR_HOT_X, CURSOR_HOT_Y);
    if (!SubclassDlgItem(CSelectDialog::ID_PICKER, &m_dialog))
        return false;
    SetUpForMode(m_capture.Selection().Mode());
    return true;
}

void CShareSelector::SetUpForMode(ECaptureMode mode)
{
    const UINT radio = mode == ECaptureMode::Window ? CSelectDialog::ID_WINDOW
                       : mode == ECaptureMode::Area ? CSelectDialog::ID_FIXED_REGION
                                                    : CSelectDialog::ID_FULL_SCREEN;
    m_dialog.CheckRadioButton(CSelectDialog::ID_FULL_SCREEN, CSelectDialog::ID_FIXED_REGION, radio);
    switch (mode) {
    case ECaptureMode::Window:
        ShowPicker(PICTURE_NORMAL, true);
        if (CAreaFrame* frame = m_capture.ExistingAreaFrame())
            frame->Hide();
        ShowCaptureWindow();
        break;
    case ECaptureMode::Area:
        ShowPicker(PICTURE_DISABLED, false);
        SetChoiceText(TEXT_AREA, false);
        if (CAreaFrame* frame = m_capture.AreaFrame())
            frame->Show();
        break;
    case ECaptureMode::FullScreen:
        ShowPicker(PICTURE_DISABLED, false);
        SetChoiceText(TEXT_FULL_SCREEN, false);
        if (CAreaFrame* frame = m_capture.ExistingAreaFrame())
            frame->Hide();
        break;
    }
}

void CShareSelector::OnFullScreen()
{
    SetChoiceText(TEXT_FULL_SCREEN, false);
    ShowPicker(PICTURE_DISABLED, false);
    if (CAreaFrame* frame = m_capture.ExistingAreaFrame())
        frame->Hide();
}

void CShareSelector::OnWindow()
{
    ShowPicker(PICTURE_NORMAL, true);
    if (CAreaFrame* frame = m_capture.ExistingAreaFrame())
        frame->Hide();
    ShowCaptureWindow();
}

void CShareSelector::OnFixedRegion()
{
    SetChoiceText(TEXT_FIXED_REGION, false);
    ShowPicker(PICTURE_DISABLED, false);
    if (CAreaFrame* frame = m_capture.AreaFrame())
        frame->Show();
}

void CShareSelector::OnApply()
{
    CCaptureSelection& selection = m_capture.Selection();
    const ECaptureMode mode = CheckedMode();
    switch (mode) {
    case ECaptureMode::Window:
        if (selection.WindowHandle() == 0) {
            MessageBox(m_dialog.m_hWnd, TEXT_NO_WINDOW_CHOSEN, CAPTION_NO_WINDOW_CHOSEN, MB_OK | MB_ICONWARNING);
            return;
        }
        selection.SetMode(ECaptureMode::Window);
        break;
    case ECaptureMode::Area:
        if (CAreaFrame* frame = m_capture.ExistingAreaFrame()) {
            frame->SetDesktop(Desktop());
            selection.SetModeAndArea(ECaptureMode::Area, frame->AreaRect());
        } else {
            selection.SetMode(ECaptureMode::Area);
        }
        break;
    case ECaptureMode::FullScreen: {
        const SScreenInfo desktop = Desktop();
        selection.SetModeAndArea(ECaptureMode::FullScreen, {0, 0, desktop.width, desktop.height});
        break;
    }
    }
}

ECaptureMode CShareSelector::CheckedMode() const
{
    if (m_dialog.IsDlgButtonChecked(CSelectDialog::ID_WINDOW) == BST_CHECKED)
        return ECaptureMode::Window;
    if (m_dialog.IsDlgButtonChecked(CSelectDialog::ID_FIXED_REGION) == BST_CHECKED)
        return ECaptureMode::Area;
    return ECaptureMode::FullScreen;
}

SScreenInfo CShareSelector::Desktop() const
{
    return m_capture.Desktop();
}

void CShareSelector::ShowPicker(EPicture picture, bool enabled)
{
    SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_pictures[picture]));
    EnableWindow(enabled ? TRUE : FALSE);
}

void CShareSelector::SetChoiceText(const std::string& text, bool enabled)
{
    if (CWnd* edit = m_dialog.GetDlgItem(CSelectDialog::ID_CHOICE)) {
        edit->SetWindowText(text);
        edit->EnableWindow(enabled ? TRUE : FALSE);
    }
}

std::string CShareSelector::Describe(const SPointedWindow& window)
{
    if (!window.title.empty())
        return window.title;
    char handle[32];
    std::snprintf(handle, sizeof handle, "0x%x ", window.window);
    return handle + window.className;
}

void CShareSelector::ShowCaptureWindow()
{
    const std::uint32_t window = m_capture.Selection().WindowHandle();
    if (window == 0) {
        SetChoiceText(TEXT_NO_WINDOW, true);
        return;
    }
    SPointedWindow described;
    described.window = window;
    const std::shared_ptr<IScreenBackend> screen = m_capture.MakeBackend();
    SScreenInfo info;
    if (screen && screen->Open(info) == EScreenOpen::Opened) {
        screen->DescribeWindow(window, described);
        screen->Close();
    }
    SetChoiceText(Describe(described), true);
}

// -- The window picker ------------------------------------------------------

void CShareSelector::BeginPick()
{
    m_screen = m_capture.MakeBackend();
    if (m_screen && m_screen->Open(m_screenInfo) != EScreenOpen::Opened)
        m_screen.reset();
    m_dragging = true;
    m_pointedKnown = false;
    m_pointed = 0;
    m_highlighted = 0;
    SetCapture();
    SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_pictures[PICTURE_DRAGGING]));
    if (m_pickCursor != nullptr)
        ::SetCursor(m_pickCursor);
}

void CShareSelector::MovePick()
{
    SPointedWindow found;
    if (m_screen == nullptr || !m_screen->GetWindowUnderPointer(found))
        found = {};
    if (m_pointedKnown && found.window == m_pointed)
        return;
    m_pointedKnown = true;
    m_pointed = found.window;
    m_highlight.Hide();
    m_highlighted = 0;
    if (found.window == 0 || found.window == m_dialog.GetNativeWindowId()) {
        SetChoiceText(TEXT_NO_WINDOW, true);
        return;
    }
    SetChoiceText(Describe(found), true);
    ScreenRect rect;
    if (m_screen->GetWindowRect(found.window, rect)) {
        m_highlight.ShowAround(CRect(rect.left + m_screenInfo.originX, rect.top + m_screenInfo.originY,
                                     rect.right + m_screenInfo.originX, rect.bottom + m_screenInfo.originY));
    }
    m_highlighted = found.window;
}

void CShareSelector::EndPick()
{
    const std::uint32_t picked = m_highlighted;
    FinishPick();
    m_capture.Selection().SetWindowHandle(picked);
}

void CShareSelector::CancelPick()
{
    FinishPick();
}

void CShareSelector::FinishPick()
{
    m_dragging = false;
    if (GetCapture() == this)
        ReleaseCapture();
    m_highlight.Hide();
    m_highlighted = 0;
    if (m_screen) {
        m_screen->Close();
        m_screen.reset();
    }
    if (m_hWnd != nullptr) {
        SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&m_pictures[PICTURE_NORMAL]));
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
}

LRESULT CShareSelector::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        BeginPick();
        MovePick();
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging) {
            if (m_pickCursor != nullptr)
                ::SetCursor(m_pickCursor);
            MovePick();
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_dragging) {
            MovePick();
            EndPick();
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (m_dragging)
            CancelPick();
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
