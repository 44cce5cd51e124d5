#pragma once

#include "framework/window/DialogTemplate.h"
#include "framework/window/Wnd.h"

#include <memory>
#include <vector>

class QEventLoop;

// A dialog made from a template: modal through DoModal (a nested loop with
// the owner disabled, returning the EndDialog code) or modeless through
// Create. Enter ends it with IDOK and Esc with IDCANCEL (even without
// buttons); WM_CLOSE ends it with IDCANCEL. Destroying a modal dialog inside
// its own loop ends the loop with IDCANCEL.
class CDialog : public CWnd
{
public:
    CDialog() = default;
    CDialog(UINT templateId, CWnd* parent = nullptr) : m_templateId(templateId), m_pParentWnd(parent) {}
    ~CDialog() override;

    virtual INT_PTR DoModal();
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    void EndDialog(int result);
    BOOL PreTranslateMessage(MSG* msg) override;
    // The next (or previous) visible, enabled child with WS_TABSTOP after
    // the child that is or holds control, in creation order and wrapping
    // round; the first one when control is none of them. Null when there is
    // no such child.
    CWnd* GetNextDlgTabItem(const CWnd* control, BOOL previous = FALSE) const;

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    bool IsModalLoopRunning() const { return m_loop != nullptr; }

    // Ends every modal loop running now with IDCANCEL (test watchdogs).
    static void AbortAllModalLoops();
    // Ends the modal loops an end signal ends (CProgramEnd): every one but
    // the main window's and those of dialogs that keep themselves.
    static void EndModalLoopsForProgramEnd();

    // This dialog's loop is not ended by the program's end, and it still
    // runs while the program ends: for work that must finish once begun (a
    // save writing files), which ends the dialog itself.
    void KeepThroughProgramEnd() { m_keepsThroughProgramEnd = true; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_templateId = 0;
    CWnd* m_pParentWnd = nullptr;

private:
    BOOL CreateFromTemplate(CWnd* owner);
    // Tab and Shift+Tab: the focus to the next or previous tab stop; false
    // when the key is not the dialog's to take.
    bool MoveFocusByTab(const MSG* msg);
    void CreateTemplateControls(const CDialogTemplate& dialogTemplate);

    QEventLoop* m_loop = nullptr;
    int m_result = IDCANCEL;
    bool m_ended = false;
    bool m_modal = false;
    bool m_keepsThroughProgramEnd = false;
    std::vector<std::unique_ptr<CWnd>> m_templateControls;
    CFont m_font;
};

// The dialog with the program's look; the same behaviour.
class CDialogEx : public CDialog
{
public:
    using CDialog::CDialog;
};
