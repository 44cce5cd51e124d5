#pragma once

#include "skin/ButtonMarkup.h"

#include "framework/window/Wnd.h"

#include <string>

// The markup button of both programs: a picture stretched over the button
// with a bold caption over it, in an enabled look (white caption, the
// enabled picture) or a disabled one (dark grey caption, the disabled
// picture), and the hand cursor while the cursor moves over it. It is built
// on a program's own markup static (StaticBase, with its bubble or hint);
// the program's button says where its pictures lie, where the enabled flag
// is kept and how large the face is drawn.
template <class StaticBase>
class TCaptionedButton : public StaticBase
{
public:
    // Stores the two picture names and the caption (plain text), then shows
    // the look of the enabled flag.
    virtual void SetImagesAndText(const std::string& enabledImage, const std::string& disabledImage,
                                  const std::string& caption)
    {
        m_enabledImage = enabledImage;
        m_disabledImage = disabledImage;
        m_caption = caption;
        const CSize size = FaceSize();
        this->SetMarkupText(FaceMarkup(size.cx, size.cy));
    }

    // Shows the stored pictures and caption again.
    virtual void Refresh()
    {
        const std::string enabledImage = m_enabledImage;
        const std::string disabledImage = m_disabledImage;
        const std::string caption = m_caption;
        SetImagesAndText(enabledImage, disabledImage, caption);
    }

    virtual void SetEnabledState(bool enabled)
    {
        SetEnabledLook(enabled);
        Refresh();
    }

protected:
    // The markup of the current look for a width x height button.
    std::string FaceMarkup(int width, int height) const
    {
        const bool enabled = EnabledLook();
        return CButtonMarkup::Captioned(PictureSourceOf(enabled ? m_enabledImage : m_disabledImage), width, height,
                                        enabled, m_caption);
    }

    virtual bool EnabledLook() const = 0;
    virtual void SetEnabledLook(bool enabled) = 0;
    // The markup Source of a stored picture name.
    virtual std::string PictureSourceOf(const std::string& picture) const = 0;
    // The size the face is drawn for: the client area (nothing before the
    // window exists).
    virtual CSize FaceSize() const
    {
        CRect client;
        if (this->GetSafeHwnd() != nullptr) {
            this->GetClientRect(&client);
        }
        return client.Size();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_MOUSEMOVE) {
            ::SetCursor(LoadCursor(nullptr, IDC_HAND));
        }
        return StaticBase::WindowProc(message, wParam, lParam);
    }

private:
    std::string m_enabledImage;
    std::string m_disabledImage;
    std::string m_caption;
};
