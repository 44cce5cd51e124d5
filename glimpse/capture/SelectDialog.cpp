#include "glimpse/capture/SelectDialog.h"

#include "glimpse/capture/ShareSelector.h"

#include "framework/window/DialogTemplate.h"

#include <mutex>

CSelectDialog::CSelectDialog(WLiveCapture& capture) : CDialog(IDD, nullptr), m_capture(capture)
{
    RegisterTemplate();
}

CSelectDialog::~CSelectDialog()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CSelectDialog::RegisterTemplate()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        CDialogTemplate dialog;
        dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        dialog.widthDlu = 187;
        dialog.heightDlu = 102;
        dialog.caption = "Capture Region Selection";
        const auto button = [](const char* text, UINT id, DWORD style, const CRect& rect) {
            return DialogControlTemplate{"Button", text, id, WS_CHILD | WS_VISIBLE | style, 0, rect};
        };
        dialog.controls = {
            button("", 0xFFFF, BS_GROUPBOX, CRect(7, 4, 180, 76)),
            button("FullScreen", ID_FULL_SCREEN, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, CRect(16, 14, 100, 25)),
            button("Window", ID_WINDOW, BS_AUTORADIOBUTTON, CRect(16, 28, 100, 39)),
            button("FixedRegion", ID_FIXED_REGION, BS_AUTORADIOBUTTON, CRect(16, 42, 100, 53)),
            {"Static", "", ID_PICKER, WS_CHILD | WS_VISIBLE | SS_BITMAP | SS_NOTIFY, 0, CRect(136, 16, 158, 36)},
            {"Edit", "", ID_CHOICE, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0,
             CRect(16, 57, 172, 69)},
            button("Apply", ID_APPLY, BS_PUSHBUTTON | WS_TABSTOP, CRect(7, 82, 57, 96)),
            button("OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, CRect(68, 82, 118, 96)),
            button("Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, CRect(130, 82, 180, 96)),
        };
        CDialogTemplate::Register(IDD, std::move(dialog));
    });
}

bool CSelectDialog::Make()
{
    return Create(IDD, nullptr) != FALSE;
}

BOOL CSelectDialog::OnInitDialog()
{
    m_selector = std::make_unique<CShareSelector>(*this, m_capture);
    m_selector->Init();
    SetForegroundWindow();
    return TRUE;
}

void CSelectDialog::OnOK()
{
    ShowWindow(SW_HIDE);
}

void CSelectDialog::OnCancel()
{
    ShowWindow(SW_HIDE);
}

LRESULT CSelectDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && m_selector != nullptr) {
            switch (LOWORD(wParam)) {
            case ID_FULL_SCREEN:
                m_selector->OnFullScreen();
                return 0;
            case ID_WINDOW:
                m_selector->OnWindow();
                return 0;
            case ID_FIXED_REGION:
                m_selector->OnFixedRegion();
                return 0;
            case ID_APPLY:
                m_selector->OnApply();
                return 0;
            default:
                break;
            }
        }
        break;
    case WM_DESTROY:
        m_selector.reset();
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
