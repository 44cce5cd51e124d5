#pragma once

#include "framework/window/Dialog.h"

// The half-transparent black cover laid over the main window while the
// first-run guide runs. It opens the guide as soon as it is up and closes
// when the guide closes; its DoModal returns then.
class CShadowDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 149;
    static constexpr UINT WM_SHOW_GUIDE = WM_USER + 258;
    static constexpr BYTE ALPHA = 150;

    explicit CShadowDlg(CWnd* parent);
    ~CShadowDlg() override;

    BOOL OnInitDialog() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Runs the guide modally over the cover.
    virtual void OnShowGuide();

private:
    static void RegisterTemplate();
    void OnPaint();
};
