#include "tapedeck/TapedeckCtrl.h"

#include "components/TapedeckIds.h"

#include "framework/gfx/DC.h"

#include <algorithm>

CTapedeckCtrl::CTapedeckCtrl(CTapedeckRecorder::CatalogSource catalog)
    : CComControl(DIID_DTapedeckEvents), m_recorder(this, std::move(catalog))
{
    BuildDispatchTable();
}

CTapedeckCtrl::~CTapedeckCtrl()
{
    m_recorder.StopPreview();
}

HRESULT CTapedeckCtrl::Close()
{
    // A host that closes the control ends the capture with it; a recording is
    // finished into a playable file.
    m_recorder.StopPreview();
    ClearPicture();
    return CComControl::Close();
}

void CTapedeckCtrl::AddCall(DISPID id, const char* name, std::function<long()> call)
{
    m_dispatch.AddMethod(id, name, VT_I4, {}, [call = std::move(call)](std::vector<CVariant>&, CVariant& result) {
        result = CVariant(static_cast<std::int32_t>(call()));
        return S_OK;
    });
}

void CTapedeckCtrl::BuildDispatchTable()
{
    AddCall(DISPID_TAPEDECK_STARTPREVIEW, "StartPreview", [this] { return m_recorder.StartPreview(); });
    AddCall(DISPID_TAPEDECK_STOPPREVIEW, "StopPreview", [this] {
        const long result = m_recorder.StopPreview();
        ClearPicture();
        return result;
    });
    AddCall(DISPID_TAPEDECK_STARTRECORD, "StartRecord", [this] { return m_recorder.StartRecord(); });
    AddCall(DISPID_TAPEDECK_STOPRECORD, "StopRecord", [this] { return m_recorder.StopRecord(); });
    AddCall(DISPID_TAPEDECK_PAUSERECORD, "PauseRecord", [this] { return m_recorder.PauseRecord(); });
    AddCall(DISPID_TAPEDECK_RESUMERECORD, "ResumeRecord", [this] { return m_recorder.ResumeRecord(); });
    AddCall(DISPID_TAPEDECK_GETAUDIOLEVEL, "GetAudioLevel", [this] { return m_recorder.AudioLevel(); });
    m_dispatch.AddMethod(DISPID_TAPEDECK_GETLASTERRORTEXT, "GetLastErrorText", VT_BSTR, {},
                         [this](std::vector<CVariant>&, CVariant& result) {
                             result = CVariant(m_recorder.LastErrorText());
                             return S_OK;
                         });
    m_dispatch.AddMethod(DISPID_TAPEDECK_SETDEVICES, "SetDevices", VT_EMPTY, {VT_BSTR, VT_BSTR},
                         [this](std::vector<CVariant>& args, CVariant&) {
                             m_recorder.SetDevices(args[0].Text(), args[1].Text());
                             return S_OK;
                         });
    m_dispatch.AddMethod(DISPID_TAPEDECK_SETOUTPUTFILE, "SetOutputFile", VT_EMPTY, {VT_BSTR},
                         [this](std::vector<CVariant>& args, CVariant&) {
                             m_recorder.SetOutputFile(args[0].Text());
                             return S_OK;
                         });
}

void CTapedeckCtrl::OnPreviewFrame()
{
    PostToControl(WM_TAPEDECK_PREVIEW, 0, 0);
}

void CTapedeckCtrl::OnDeviceError()
{
    PostToControl(WM_TAPEDECK_DEVICE_ERROR, 0, 0);
}

LRESULT CTapedeckCtrl::OnControlMessage(UINT message, WPARAM, LPARAM)
{
    switch (message) {
    case WM_TAPEDECK_PREVIEW:
        if (CMediaCounters::Frame picture = m_recorder.TakePreviewFrame())
            ShowPicture(*picture);
        return 0;
    case WM_TAPEDECK_DEVICE_ERROR:
        FireEvent(DISPID_TAPEDECK_DEVICEERROR, {});
        return 0;
    default:
        return 0;
    }
}

void CTapedeckCtrl::ShowPicture(const AVFrame& picture)
{
    CWnd* window = ControlWindow();
    if (!window || picture.width <= 0 || picture.height <= 0)
        return;
    CRect bounds;
    window->GetClientRect(&bounds);
    // The largest size of the picture's aspect ratio that fits the window.
    const std::int64_t fitWidth = std::min<std::int64_t>(bounds.Width(), static_cast<std::int64_t>(bounds.Height()) *
                                                                             picture.width / picture.height);
    const int width = static_cast<int>(std::max<std::int64_t>(1, fitWidth));
    const int height = static_cast<int>(std::max<std::int64_t>(
        1, std::min<std::int64_t>(bounds.Height(), static_cast<std::int64_t>(width) * picture.height / picture.width)));
    if (bounds.Width() <= 0 || bounds.Height() <= 0)
        return;
    if (m_picture.Width() != width || m_picture.Height() != height) {
        if (!m_picture.CreateBitmap(width, height))
            return;
    }
    m_scaler.reset(sws_getCachedContext(m_scaler.release(), picture.width, picture.height,
                                        static_cast<AVPixelFormat>(picture.format), width, height, AV_PIX_FMT_BGRA,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!m_scaler)
        return;
    std::uint8_t* rows[4] = {m_picture.Bits(), nullptr, nullptr, nullptr};
    int strides[4] = {m_picture.BytesPerLine(), 0, 0, 0};
    sws_scale(m_scaler.get(), picture.data, picture.linesize, 0, picture.height, rows, strides);
    ++m_picturesShown;
    InvalidateControl();
}

void CTapedeckCtrl::ClearPicture()
{
    m_picture.DeleteObject();
    InvalidateControl();
}

void CTapedeckCtrl::OnDraw(CDC& dc, const CRect& bounds)
{
    dc.FillSolidRect(bounds, RGB(0, 0, 0));
    if (!m_recorder.IsPreviewing() || !m_picture.IsCreated())
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    CBitmap* previous = memory.SelectObject(&m_picture);
    const int x = bounds.left + (bounds.Width() - m_picture.Width()) / 2;
    const int y = bounds.top + (bounds.Height() - m_picture.Height()) / 2;
    dc.BitBlt(x, y, m_picture.Width(), m_picture.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
}
