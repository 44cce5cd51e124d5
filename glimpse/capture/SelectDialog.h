#pragma once

#include "framework/window/Dialog.h"

#include <memory>

class CShareSelector;
class WLiveCapture;

// The capture's area selection dialog "Capture Region Selection" (187 x 102
// dialog units): three choices (full screen, one window, a fixed area), the
// window picker with the edit that shows the choice, Apply, OK and Cancel.
// It is modeless and has no owner; OK, Cancel and the close box only hide it.
// Its selector (CShareSelector) is made when the dialog initialises and goes
// when it is destroyed. GUI thread only.
class CSelectDialog final : public CDialog
{
public:
    static constexpr UINT IDD = 102;
    static constexpr UINT ID_APPLY = 1001;
    static constexpr UINT ID_FULL_SCREEN = 1002;
    static constexpr UINT ID_WINDOW = 1003;
    static constexpr UINT ID_FIXED_REGION = 1004;
    static constexpr UINT ID_PICKER = 1005;
    static constexpr UINT ID_CHOICE = 1006;

    explicit CSelectDialog(WLiveCapture& capture);
    ~CSelectDialog() override;

    // Makes the dialog, hidden; false when it cannot be made.
    bool Make();
    CShareSelector* Selector() const { return m_selector.get(); }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();

    WLiveCapture& m_capture;
    std::unique_ptr<CShareSelector> m_selector;
};
