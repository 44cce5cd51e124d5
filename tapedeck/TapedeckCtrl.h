#pragma once

#include "framework/com/ComControl.h"
#include "framework/gfx/Bitmap.h"
#include "tapedeck/capture/ITapedeckListener.h"
#include "tapedeck/capture/TapedeckRecorder.h"

// The camera and microphone recorder control: the dispatch interface of
// CTapedeckRecorder, the device-error event, and a window that shows the
// camera preview scaled to fit, keeping its aspect ratio, centred on black
// (black while no preview runs). Reader threads post to the window; pictures
// are converted and events fired on the control's thread.
class CTapedeckCtrl final : public CComControl, private ITapedeckListener
{
public:
    static constexpr UINT WM_TAPEDECK_PREVIEW = WM_USER + 300;
    static constexpr UINT WM_TAPEDECK_DEVICE_ERROR = WM_USER + 301;

    explicit CTapedeckCtrl(CTapedeckRecorder::CatalogSource catalog = &CCaptureDeviceCatalog::EnumerateSystem);
    ~CTapedeckCtrl() override;

    HRESULT Close() override;

    CTapedeckRecorder& Recorder() { return m_recorder; }
    // Pictures shown in the window so far.
    std::uint64_t PicturesShown() const { return m_picturesShown; }

protected:
    void OnDraw(CDC& dc, const CRect& bounds) override;
    LRESULT OnControlMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    std::string TypeName() const override { return "Tapedeck Control"; }

private:
    void BuildDispatchTable();
    void AddCall(DISPID id, const char* name, std::function<long()> call);
    void OnPreviewFrame() override;
    void OnDeviceError() override;
    void ShowPicture(const AVFrame& picture);
    void ClearPicture();

    CBitmap m_picture; // the last picture at its drawn size
    ScalerPtr m_scaler;
    std::uint64_t m_picturesShown = 0;
    CTapedeckRecorder m_recorder; // last: its readers stop before the rest goes
};
