#pragma once

#include "framework/window/Dialog.h"

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace trimmer {

// One step of a long job: run on a worker thread (file and tool work) or on
// the GUI thread (windows, players). False stops the job.
struct SSavingStep
{
    bool onWorker = false;
    std::function<bool()> run;
};

// The modeless notice "课件正在处理中，请稍候..." that the editor shows while a
// save or a restore works on the chapter. Shown and centred when created.
class CFileSavingDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 142;
    static constexpr const char* TEXT = "课件正在处理中，请稍候...";

    explicit CFileSavingDlg(CWnd* parent);
    ~CFileSavingDlg() override;

    BOOL Create();
    BOOL OnInitDialog() override;

    // Shows the notice modally over its owner, which keeps painting but takes
    // no input, while the steps run in order; returns when the last one has
    // ended or one answered false (the result). The GUI thread is never
    // blocked by a worker step: it waits for it in the notice's loop.
    bool RunSteps(std::vector<SSavingStep> steps);

    // The notice cannot be closed while a job runs.
    void OnOK() override {}
    void OnCancel() override {}

    // Posted by a worker step that has ended (wParam: its result).
    static constexpr UINT WM_SAVING_STEP_DONE = WM_USER + 0x142;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    // Runs the steps from the next one on until one runs on a worker, fails
    // or the last one has ended.
    void RunFromNext();
    void StartWorker(const SSavingStep& step);
    void JoinWorker();

    CWnd* m_parent;
    std::vector<SSavingStep> m_steps;
    size_t m_next = 0;
    bool m_result = false;
    bool m_running = false;
    std::thread m_worker;
    bool m_workerPending = false;
    std::atomic<bool> m_workerResult{false};
};

} // namespace trimmer
