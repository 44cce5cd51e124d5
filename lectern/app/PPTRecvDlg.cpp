#include "lectern/app/PPTRecvDlg.h"

#include "slideshow/SlideMessage.h"

#include "framework/window/BorderlessTemplate.h"
#include "framework/window/Messages.h"

#include <glog/logging.h>

CPPTRecvDlg::CPPTRecvDlg(Handler handler) : CDialogEx(IDD, nullptr), m_handler(std::move(handler))
{
    RegisterTemplate();
}

CPPTRecvDlg::~CPPTRecvDlg()
{
    m_endpoint.reset();
    DestroyWindow();
}

void CPPTRecvDlg::RegisterTemplate()
{
    CBorderlessTemplate{
        .sizeDlu = {275, 101}, .caption = SlideMessage::RECEIVER_CAPTION, .style = WS_POPUP | DS_SETFONT}
        .RegisterOnce(IDD);
}

bool CPPTRecvDlg::CreateReceiver()
{
    if (!Create(IDD, nullptr))
        return false;
    m_receiver = std::make_unique<CWindowMessageReceiver>(*this);
    m_endpoint = std::make_unique<CWindowEndpoint>(SlideMessage::RECEIVER_CAPTION, *m_receiver);
    m_endpoint->Accept(WM_COPYDATA);
    if (!m_endpoint->Listen()) {
        LOG(ERROR) << "The presentation add-in cannot reach the recorder (its window's caption is taken).";
        return false;
    }
    return true;
}

LRESULT CPPTRecvDlg::OnCopyData(const COPYDATASTRUCT* data)
{
    if (data == nullptr || data->dwData != SlideMessage::COPYDATA_PPT_MESSAGE)
        return 0;
    const char* bytes = static_cast<const char*>(data->lpData);
    const std::string payload = bytes == nullptr ? std::string() : std::string(bytes, data->cbData);
    if (m_handler)
        m_handler(SlideMessage::DecodePayload(payload));
    return 0;
}

LRESULT CPPTRecvDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA)
        return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    return CDialogEx::WindowProc(message, wParam, lParam);
}
