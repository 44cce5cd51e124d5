#pragma once

#include "skin/MarkupCanvas.h"

#include <memory>
#include <string>

class CTitleTip;

// The static control most of the recorder's user interface is drawn with: a
// markup canvas that can carry a tooltip bubble shown while the cursor is
// over it.
class CMarkupStatic : public CMarkupCanvas
{
public:
    CMarkupStatic();
    ~CMarkupStatic() override;

    // Attaches a bubble; nothing changes when the content or the background is empty.
    void SetTitleTip(bool isImage, const std::string& content, int placement, const std::string& backgroundPath,
                     const RECT& margins, const RECT& pointer);

    CTitleTip* GetTitleTip() const { return m_tip.get(); }
    const std::string& GetTitleTipText() const { return m_tipText; }

    // Read by the markup buttons to choose their enabled or disabled look.
    bool m_enabled = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Invalidates, without erasing, the control's rectangle in its parent's
    // client area, so that the parent repaints behind a control whose
    // pictures have transparent parts.
    void InvalidateInParent();

private:
    void OnMouseMove(const POINT& point);

    std::string m_tipText;
    std::unique_ptr<CTitleTip> m_tip;
};
