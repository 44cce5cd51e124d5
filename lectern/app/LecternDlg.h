#pragma once

#include "framework/system/MessageReceiver.h"
#include "framework/system/WindowEndpoint.h"
#include "framework/window/Dialog.h"
#include "lectern/publishing/UpdateLauncher.h"

#include <memory>

// The recorder's main window, captioned " 铭 学 ". Other programs of the
// suite find it by that caption (the presentation add-in, the clip editor,
// the updater) and send it messages. This first form is a plain dialog: it
// ends when it gets WM_CLOSE (its close button, another program, the end
// signals); Enter and Esc do not close the recorder. At start it checks for
// a newer version first and ends at once when that update is forced. The
// recording, library and publishing views are built on it.
class CLecternDlg : public CDialogEx, public IMessageReceiver
{
public:
    static constexpr UINT IDD = 102;
    static constexpr const char* CAPTION = " 铭 学 ";

    explicit CLecternDlg(CWnd* parent = nullptr);
    ~CLecternDlg() override;

    // The dialog's template; registered once before the first DoModal.
    static void RegisterTemplate();

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    // The start-up update step: asks the update page and hands a newer
    // version to the updater. 1 when the update is forced (the dialog then
    // ends), 0 otherwise.
    int CheckForUpdate();

    LRESULT ReceiveMessage(UINT message, WPARAM wParam, LPARAM lParam, EMessageDelivery delivery) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The messages other programs may send this window, and the program's
    // own messages that they never may.
    void DeclareRemoteMessages(CWindowEndpoint& endpoint) const;
    void OnClose();
    // The record button's request: the course setting dialog, modal.
    void OnShowCourseSetting();
    void OnDestroy();

    std::unique_ptr<CWindowEndpoint> m_endpoint;
    std::unique_ptr<CUpdateLauncher> m_pUpdateLauncher;
    bool m_bCourseSettingOpen = false;
};
