#pragma once

#include "framework/system/WindowEndpoint.h"
#include "framework/window/Dialog.h"
#include "framework/window/WindowMessageReceiver.h"

#include <functional>
#include <memory>
#include <string>

struct COPYDATASTRUCT;

// The recorder's hidden window for the presentation add-in: a dialog that
// is never shown, found by other programs of the user through its caption
// SlideMessage::RECEIVER_CAPTION. It takes WM_COPYDATA with dwData
// SlideMessage::COPYDATA_PPT_MESSAGE only (other programs may send it
// nothing else), decodes the GB18030 text and hands it to its owner's
// handler, before the sender's wait ends.
class CPPTRecvDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 130;
    using Handler = std::function<void(const std::string& text)>;

    explicit CPPTRecvDlg(Handler handler);
    ~CPPTRecvDlg() override;

    static void RegisterTemplate();
    // Creates the window and starts listening under its caption; false when
    // the window cannot be made or another window holds the caption (the
    // add-in could not reach this one).
    bool CreateReceiver();
    bool IsListening() const { return m_endpoint && m_endpoint->IsListening(); }
    // Tests stand for a peer of another user.
    CWindowEndpoint* Endpoint() const { return m_endpoint.get(); }

    // Always 0.
    LRESULT OnCopyData(const COPYDATASTRUCT* data);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Handler m_handler;
    std::unique_ptr<CWindowMessageReceiver> m_receiver;
    std::unique_ptr<CWindowEndpoint> m_endpoint;
};
