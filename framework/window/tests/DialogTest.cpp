#include "framework/window/Dialog.h"
#include "framework/window/BorderlessTemplate.h"
#include "framework/window/ComboBox.h"
#include "framework/window/Edit.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

namespace {

constexpr UINT TEMPLATE_PLAIN = 9001;
constexpr UINT TEMPLATE_WITH_OK = 9002;
constexpr UINT WM_BOX_OK = WM_USER + 1;

// A dialog whose test decides what happens once it is up.
class CScriptedDialog : public CDialog
{
public:
    CScriptedDialog(UINT templateId, CWnd* parent, std::function<void(CScriptedDialog&)> script)
        : CDialog(templateId, parent), m_script(std::move(script))
    {
    }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        ++m_initCalls;
        CRect client;
        GetClientRect(&client);
        m_clientAtInit = client;
        QTimer::singleShot(0, [this] { m_script(*this); });
        return TRUE;
    }
    int m_initCalls = 0;
    CRect m_clientAtInit;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_BOX_OK) {
            EndDialog(IDOK);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    std::function<void(CScriptedDialog&)> m_script;
};

void PressKey(CWnd& wnd, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd.GetWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd.GetWidget(), &release);
}

class CDialogTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        CDialogTemplate plain;
        plain.style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS;
        plain.widthDlu = 264;
        plain.heightDlu = 128;
        CDialogTemplate::Register(TEMPLATE_PLAIN, plain);
        CDialogTemplate withOk = plain;
        DialogControlTemplate ok;
        ok.className = "Button";
        ok.text = "OK";
        ok.id = IDOK;
        ok.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        ok.rectDlu = CRect(10, 100, 60, 114);
        withOk.controls.push_back(ok);
        CDialogTemplate::Register(TEMPLATE_WITH_OK, withOk);
    }
};

TEST_F(CDialogTest, DoModalReturnsHowTheDialogEnded)
{
    struct Case
    {
        const char* name;
        UINT templateId;
        std::function<void(CScriptedDialog&)> script;
        INT_PTR expected;
    };
    const std::vector<Case> cases = {
        {"Enter without buttons", TEMPLATE_PLAIN, [](CScriptedDialog& d) { PressKey(d, Qt::Key_Return); }, IDOK},
        {"keypad Enter", TEMPLATE_PLAIN, [](CScriptedDialog& d) { PressKey(d, Qt::Key_Enter); }, IDOK},
        {"Esc", TEMPLATE_PLAIN, [](CScriptedDialog& d) { PressKey(d, Qt::Key_Escape); }, IDCANCEL},
        {"WM_CLOSE", TEMPLATE_PLAIN, [](CScriptedDialog& d) { d.PostMessage(WM_CLOSE); }, IDCANCEL},
        {"EndDialog with a code", TEMPLATE_PLAIN, [](CScriptedDialog& d) { d.EndDialog(42); }, 42},
        {"private message ends with OK", TEMPLATE_PLAIN, [](CScriptedDialog& d) { d.PostMessage(WM_BOX_OK); }, IDOK},
        {"OK button clicked", TEMPLATE_WITH_OK,
         [](CScriptedDialog& d) {
             CWnd* ok = d.GetDlgItem(IDOK);
             ASSERT_NE(ok, nullptr);
             MousePress(*ok, ScreenPoint(*ok, 5, 5));
             MouseRelease(*ok, ScreenPoint(*ok, 5, 5));
         },
         IDOK},
        {"destroyed inside its own loop", TEMPLATE_PLAIN, [](CScriptedDialog& d) { d.DestroyWindow(); }, IDCANCEL},
        {"Enter in a child goes to the dialog", TEMPLATE_WITH_OK,
         [](CScriptedDialog& d) { PressKey(*d.GetDlgItem(IDOK), Qt::Key_Return); }, IDOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CScriptedDialog dialog(c.templateId, nullptr, c.script);
        EXPECT_EQ(dialog.DoModal(), c.expected);
        EXPECT_EQ(dialog.m_initCalls, 1);
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }
}

TEST_F(CDialogTest, AnOpenComboBoxKeepsEscForItsList)
{
    CComboBox combo;
    int closedBeforeEnd = -1;
    CScriptedDialog dialog(TEMPLATE_PLAIN, nullptr, [&](CScriptedDialog& d) {
        ASSERT_TRUE(
            combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(10, 10, 150, 150), &d, 9));
        combo.AddString("one");
        combo.SetFocus();
        combo.ShowDropDown(TRUE);
        PressKey(combo, Qt::Key_Escape); // closes the list only
        closedBeforeEnd = combo.GetDroppedState() ? 0 : 1;
        EXPECT_TRUE(d.IsWindowVisible());
        PressKey(combo, Qt::Key_Escape); // now cancels the dialog
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(closedBeforeEnd, 1);
}

// Tab walks the tab stops in creation order, wrapping round and skipping
// hidden, disabled and unmarked children; a combo box takes the focus in its
// edit part; Shift+Tab walks back.
TEST_F(CDialogTest, TabMovesTheFocusAmongTheTabStops)
{
    CComboBox combo;
    CEdit skipped;
    CEdit hidden;
    CEdit password;
    CEdit disabled;
    std::vector<HWND> focus;
    HWND passwordHwnd = nullptr;
    CScriptedDialog dialog(TEMPLATE_PLAIN, nullptr, [&](CScriptedDialog& d) {
        const DWORD tab = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        ASSERT_TRUE(combo.Create(tab | CBS_DROPDOWN | CBS_HASSTRINGS, CRect(10, 10, 150, 150), &d, 11));
        ASSERT_TRUE(skipped.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 150, 60), &d, 12));
        ASSERT_TRUE(hidden.Create(WS_CHILD | WS_TABSTOP, CRect(10, 70, 150, 90), &d, 13));
        ASSERT_TRUE(password.Create(tab | ES_PASSWORD, CRect(10, 100, 150, 120), &d, 14));
        ASSERT_TRUE(disabled.Create(tab, CRect(10, 130, 150, 150), &d, 15));
        disabled.EnableWindow(FALSE);
        passwordHwnd = password.m_hWnd;
        COMBOBOXINFO info;
        ASSERT_TRUE(combo.GetComboBoxInfo(&info));
        CWnd* comboEdit = CWnd::FromHandle(info.hwndItem);
        ASSERT_NE(comboEdit, nullptr);
        comboEdit->SetFocus();
        for (int i = 0; i < 3; ++i) {
            PressKey(*CWnd::GetFocus(), Qt::Key_Tab);
            focus.push_back(CWnd::GetFocus() == nullptr ? nullptr : CWnd::GetFocus()->m_hWnd);
        }
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
        QCoreApplication::sendEvent(CWnd::GetFocus()->GetWidget(), &back);
        focus.push_back(CWnd::GetFocus() == nullptr ? nullptr : CWnd::GetFocus()->m_hWnd);
        focus.push_back(info.hwndItem);
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(focus.size(), 5u);
    const HWND comboEdit = focus[4];
    EXPECT_EQ(focus[0], passwordHwnd);
    EXPECT_EQ(focus[1], comboEdit) << "wraps round into the combo's edit part";
    EXPECT_EQ(focus[2], passwordHwnd);
    EXPECT_EQ(focus[3], comboEdit) << "Shift+Tab goes back";
}

TEST_F(CDialogTest, TemplatesAreSizedInDialogUnits)
{
    CScriptedDialog dialog(TEMPLATE_WITH_OK, nullptr, [](CScriptedDialog& d) {
        CRect button;
        d.GetDlgItem(IDOK)->GetWindowRect(&button);
        d.ScreenToClient(&button);
        EXPECT_EQ(button, CRect(15, 162, 90, 185));
        d.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_clientAtInit, CRect(0, 0, 396, 208));
    CScriptedDialog missing(12345, nullptr, [](CScriptedDialog& d) { d.EndDialog(IDOK); });
    EXPECT_EQ(missing.DoModal(), -1);

    // Pixel sizes round down to whole units: 396 x 208 is exact, 400 x 100
    // becomes 266 x 61 units, that is 399 x 99 pixels.
    CDialogTemplate pixels;
    pixels.SetSizeInPixels(396, 208);
    EXPECT_EQ(std::make_pair(pixels.widthDlu, pixels.heightDlu), std::make_pair(264, 128));
    pixels.SetSizeInPixels(400, 100);
    EXPECT_EQ(std::make_pair(pixels.widthDlu, pixels.heightDlu), std::make_pair(266, 61));
    EXPECT_EQ(std::make_pair(CDialogTemplate::DluToPixelsX(266), CDialogTemplate::DluToPixelsY(61)),
              std::make_pair(399, 99));
}

TEST_F(CDialogTest, ABorderlessTemplateIsRegisteredOnceWithItsStyleSizeAndCaption)
{
    constexpr UINT BY_PIXELS = 9101;
    constexpr UINT BY_UNITS = 9102;
    CBorderlessTemplate{.sizePx = {400, 100}, .caption = "无边框"}.RegisterOnce(BY_PIXELS);
    // A second registration under the same id keeps the first template.
    CBorderlessTemplate{.sizeDlu = {10, 10}, .caption = "other", .style = WS_POPUP}.RegisterOnce(BY_PIXELS);
    CBorderlessTemplate{.sizeDlu = {100, 60}, .style = WS_POPUP | WS_SYSMENU, .exStyle = WS_EX_TOOLWINDOW}.RegisterOnce(
        BY_UNITS);

    const std::optional<CDialogTemplate> pixels = CDialogTemplate::Find(BY_PIXELS);
    ASSERT_TRUE(pixels.has_value());
    EXPECT_EQ(std::make_pair(pixels->widthDlu, pixels->heightDlu), std::make_pair(266, 61)) << "rounded down";
    EXPECT_EQ(pixels->style, WS_POPUP | WS_SYSMENU | DS_SETFONT);
    EXPECT_EQ(pixels->caption, "无边框");
    EXPECT_TRUE(pixels->controls.empty());
    const std::optional<CDialogTemplate> units = CDialogTemplate::Find(BY_UNITS);
    ASSERT_TRUE(units.has_value());
    EXPECT_EQ(std::make_pair(units->widthDlu, units->heightDlu), std::make_pair(100, 60));
    EXPECT_EQ(units->style, WS_POPUP | WS_SYSMENU);
    EXPECT_EQ(units->exStyle, static_cast<DWORD>(WS_EX_TOOLWINDOW));
    EXPECT_TRUE(units->caption.empty());

    // The dialog it starts has no caption bar or border, its size and its title.
    DWORD style = 0;
    std::string title;
    CScriptedDialog dialog(BY_PIXELS, nullptr, [&](CScriptedDialog& d) {
        style = d.GetStyle();
        title = d.GetWindowText();
        d.EndDialog(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_clientAtInit, CRect(0, 0, 399, 99));
    EXPECT_EQ(style & (WS_CAPTION | WS_BORDER), 0u);
    EXPECT_EQ(title, "无边框");
}

TEST_F(CDialogTest, TheOwnerIsDisabledWhileTheDialogRuns)
{
    CProbeWnd owner({WM_LBUTTONDOWN, WM_ENABLE});
    ASSERT_TRUE(owner.CreateTop(0, 0, 300, 300));
    bool ownerEnabledInside = true;
    CScriptedDialog dialog(TEMPLATE_PLAIN, &owner, [&](CScriptedDialog& d) {
        ownerEnabledInside = owner.IsWindowEnabled();
        MousePress(owner, ScreenPoint(owner, 2, 2));
        MouseRelease(owner, ScreenPoint(owner, 2, 2));
        EXPECT_EQ(d.GetOwner(), &owner);
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_EQ(owner.Count(WM_LBUTTONDOWN), 0);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_EQ(owner.Count(WM_ENABLE), 2);
}

TEST_F(CDialogTest, ModelessDialogsHideOnEndDialog)
{
    CScriptedDialog dialog(TEMPLATE_PLAIN, nullptr, [](CScriptedDialog&) {});
    ASSERT_TRUE(dialog.Create(TEMPLATE_PLAIN));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(dialog.IsWindowVisible());
    dialog.EndDialog(IDOK);
    EXPECT_FALSE(dialog.IsWindowVisible());
    PumpFor(10);
    dialog.DestroyWindow();
}

} // namespace
