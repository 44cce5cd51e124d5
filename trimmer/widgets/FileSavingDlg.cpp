#include "trimmer/widgets/FileSavingDlg.h"

#include "framework/window/DialogTemplate.h"

namespace trimmer {

CFileSavingDlg::CFileSavingDlg(CWnd* parent) : CDialogEx(IDD, parent), m_parent(parent)
{
    RegisterTemplate();
    // A save that has begun writes the chapter to its end, also when the
    // program is asked to end meanwhile; the editor ends after it.
    KeepThroughProgramEnd();
}

CFileSavingDlg::~CFileSavingDlg()
{
    JoinWorker();
    DestroyWindow();
}

void CFileSavingDlg::RegisterTemplate()
{
    if (CDialogTemplate::Find(IDD)) {
        return;
    }
    // 197 x 56 dialog units: the notice and two hidden buttons.
    CDialogTemplate dialogTemplate;
    dialogTemplate.style = WS_POPUP | WS_SYSMENU | DS_SETFONT;
    dialogTemplate.widthDlu = 197;
    dialogTemplate.heightDlu = 56;
    const auto control = [](const char* className, const char* text, UINT id, DWORD style, RECT rect) {
        DialogControlTemplate item;
        item.className = className;
        item.text = text;
        item.id = id;
        item.style = style;
        item.rectDlu = rect;
        return item;
    };
    dialogTemplate.controls.push_back(
        control("Static", TEXT, 0xFFFF, WS_CHILD | WS_VISIBLE | SS_CENTER, RECT{20, 20, 177, 32}));
    dialogTemplate.controls.push_back(control("Button", "确定", IDOK, WS_CHILD, RECT{40, 36, 90, 50}));
    dialogTemplate.controls.push_back(control("Button", "取消", IDCANCEL, WS_CHILD, RECT{107, 36, 157, 50}));
    CDialogTemplate::Register(IDD, dialogTemplate);
}

BOOL CFileSavingDlg::Create()
{
    return CDialogEx::Create(IDD, m_parent);
}

BOOL CFileSavingDlg::OnInitDialog()
{
    CDialogEx::OnInitDialog();
    ShowWindow(SW_SHOW);
    CenterWindow();
    if (m_running) {
        // The steps start once the loop runs, so the notice is up first.
        PostMessage(WM_SAVING_STEP_DONE, 1, 0);
    }
    return TRUE;
}

bool CFileSavingDlg::RunSteps(std::vector<SSavingStep> steps)
{
    m_steps = std::move(steps);
    m_next = 0;
    m_result = true;
    m_running = true;
    DoModal();
    // A loop ended from outside (the window destroyed) still waits for the
    // worker: it may be writing into the chapter.
    JoinWorker();
    if (m_workerPending) {
        m_workerPending = false;
        m_result = m_result && m_workerResult;
    }
    m_running = false;
    const bool done = m_result && m_next == m_steps.size();
    m_steps.clear();
    return done;
}

LRESULT CFileSavingDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SAVING_STEP_DONE) {
        JoinWorker();
        m_workerPending = false;
        if (wParam == 0) {
            m_result = false;
        }
        RunFromNext();
        return 0;
    }
    return CDialogEx::WindowProc(message, wParam, lParam);
}

void CFileSavingDlg::RunFromNext()
{
    while (m_result && m_next < m_steps.size()) {
        const SSavingStep& step = m_steps[m_next++];
        if (step.onWorker) {
            StartWorker(step);
            return;
        }
        m_result = step.run();
    }
    EndDialog(m_result ? IDOK : IDCANCEL);
}

void CFileSavingDlg::StartWorker(const SSavingStep& step)
{
    const HWND target = GetSafeHwnd();
    std::function<bool()> run = step.run;
    m_workerPending = true;
    m_worker = std::thread([this, target, run] {
        const bool result = run();
        m_workerResult = result;
        ::PostMessage(target, WM_SAVING_STEP_DONE, result ? 1 : 0, 0);
    });
}

void CFileSavingDlg::JoinWorker()
{
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

} // namespace trimmer
