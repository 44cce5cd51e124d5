#pragma once

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/window/Dialog.h"

// The round floating record button: a small layered top-level window owned
// by the main dialog, showing images/start.png with its own alpha, shaped to
// a circle. It is half transparent (alpha 200) and fully opaque while the
// cursor is over it; a click sends its owner the message the owner chose.
// Without a compositing window manager the alpha shows as opaque.
class CRecordButtonDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 147;
    static constexpr BYTE NORMAL_ALPHA = 200;
    static constexpr BYTE HOVER_ALPHA = 255;

    explicit CRecordButtonDlg(CWnd* parent = nullptr);
    ~CRecordButtonDlg() override;

    // The popup template of the button; registering it again changes nothing.
    static void RegisterTemplate();

    // Creates the window hidden at (-100, -100), 96 x 96; the owner places it.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog() override;

    // The message sent (synchronously) to the owner on a button release.
    void SetNotify(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool IsHovered() const { return m_hovered; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LoadPicture();
    void UpdateLayer(BYTE alpha);
    void OnPaint();
    void OnMouseMove();
    void OnMouseLeave();
    void OnLButtonUp();

    BYTE m_alpha = NORMAL_ALPHA;
    bool m_hovered = false;
    CDC m_memoryDC;
    CBitmap m_bitmap;
    CSize m_pictureSize;
    UINT m_notifyMessage = 0;
    WPARAM m_notifyWParam = 0;
    LPARAM m_notifyLParam = 0;
};
