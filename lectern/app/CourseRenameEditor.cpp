#include "lectern/app/CourseRenameEditor.h"

#include "lectern/app/CourseRowGeometry.h"

#include <initializer_list>

namespace {

constexpr UINT STRIP_ID = 0xFFFF;

// The edit, from the top of the row in the list's coordinates.
constexpr int EDIT_LEFT = 35;
constexpr int EDIT_TOP = 10;
constexpr int EDIT_WIDTH = 245;
constexpr int EDIT_HEIGHT = 20;
// The strip and its buttons.
constexpr int STRIP_WIDTH = 300;
constexpr int BUTTON_TOP = 56;
constexpr int OK_LEFT = 170;
constexpr int CANCEL_LEFT = 230;
constexpr int BUTTON_WIDTH = 50;
constexpr int BUTTON_HEIGHT = 24;

} // namespace

void CCourseRenameEditor::Create(CWnd& list, const SSetup& setup)
{
    if (setup.okMessage != 0 && setup.cancelMessage != 0)
        CreateStrip(list, setup);
    if (!m_edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &list, setup.editId))
        return;
    m_edit.ShowWindow(SW_HIDE);
    if (setup.maxChars > 0)
        m_edit.LimitText(static_cast<int>(setup.maxChars));
    if (m_editFont.CreatePixelFont(20, "微软雅黑", FW_NORMAL))
        m_edit.SetFont(&m_editFont);
}

void CCourseRenameEditor::CreateStrip(CWnd& list, const SSetup& setup)
{
    if (m_backdrop.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, STRIP_WIDTH, CCourseRowGeometry::STRIP_HEIGHT), &list,
                          STRIP_ID)) {
        m_backdrop.SetMarkupText("<StackPanel Background='#ebebeb' Width='300' Height='48'/>");
        m_backdrop.ShowWindow(SW_HIDE);
    }
    CreateButton(list, m_okButton, CRect(0, 0, 50, 24), "确定", setup.okMessage);
    CreateButton(list, m_cancelButton, CRect(60, 0, 110, 24), "取消", setup.cancelMessage);
}

void CCourseRenameEditor::CreateButton(CWnd& list, CCommonButton& button, const RECT& rect, const char* caption,
                                       UINT message)
{
    if (!button.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, &list, STRIP_ID))
        return;
    button.SetText(caption);
    button.SetTextStyle(0x666666, 12, "Microsoft YaHei");
    button.SetImages("v_edit_btn.png", "v_edit_btn.png", "v_edit_btn.png");
    button.m_notifyMessage = message;
    button.m_enabled = true;
    button.UpdateMarkup();
    button.ShowWindow(SW_HIDE);
}

void CCourseRenameEditor::ShowOver(CWnd& list, int rowTop, const std::string& name)
{
    CRect client;
    list.GetWindowRect(&client);
    list.ScreenToClient(&client);
    const int top = client.top + rowTop;
    m_edit.MoveWindow(client.left + EDIT_LEFT, top + EDIT_TOP, EDIT_WIDTH, EDIT_HEIGHT);
    m_edit.ShowWindow(SW_SHOW);
    if (HasStrip()) {
        m_backdrop.MoveWindow(client.left, top + CCourseRowGeometry::ROW_HEIGHT, STRIP_WIDTH,
                              CCourseRowGeometry::STRIP_HEIGHT);
        m_backdrop.ShowWindow(SW_SHOW);
        m_cancelButton.MoveWindow(client.left + CANCEL_LEFT, top + BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
        m_okButton.MoveWindow(client.left + OK_LEFT, top + BUTTON_TOP, BUTTON_WIDTH, BUTTON_HEIGHT);
        m_cancelButton.ShowWindow(SW_SHOW);
        m_okButton.ShowWindow(SW_SHOW);
    }
    m_edit.SetWindowText(name);
    m_edit.SetFocus();
}

void CCourseRenameEditor::Hide()
{
    for (CWnd* control : std::initializer_list<CWnd*>{&m_edit, &m_okButton, &m_cancelButton, &m_backdrop}) {
        if (control->GetSafeHwnd() != nullptr)
            control->ShowWindow(SW_HIDE);
    }
}

void CCourseRenameEditor::Clear()
{
    if (m_edit.GetSafeHwnd() != nullptr)
        m_edit.SetWindowText("");
}

bool CCourseRenameEditor::IsFor(const MSG& msg, const CWnd& list) const
{
    return msg.hwnd == list.m_hWnd || (m_edit.GetSafeHwnd() != nullptr && msg.hwnd == m_edit.m_hWnd);
}
