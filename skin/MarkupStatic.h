#pragma once

#include "framework/window/Static.h"
#include "markup/Markup.h"

#include <memory>
#include <string>

class CTitleTip;

// The static control most of the user interface is drawn with: it parses a
// markup text once and renders the tree on every paint, and can carry a
// tooltip bubble shown while the cursor is over it. Each control is its own
// markup context.
class CMarkupStatic : public CStatic, public CMarkupContext
{
public:
    CMarkupStatic();
    ~CMarkupStatic() override;

    // Replaces the tree with the one parsed from the text (none when it does
    // not parse) and repaints. The text itself is not kept. Every change of
    // what a control shows goes through here (virtual, so that a test can
    // watch what a control shows and how often it rebuilds).
    virtual void SetMarkupText(const std::string& text);
    // Attaches a bubble; nothing changes when the content or the background is empty.
    void SetTitleTip(bool isImage, const std::string& content, int placement, const std::string& backgroundPath,
                     const RECT& margins, const RECT& pointer);

    CMarkupElement* GetMarkupElement() const { return m_element; }
    CTitleTip* GetTitleTip() const { return m_tip.get(); }
    const std::string& GetTitleTipText() const { return m_tipText; }
    const std::string& GetExeFolder() const { return m_exeFolder; }

    // Read by the markup buttons to choose their enabled or disabled look.
    bool m_enabled = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Invalidates, without erasing, the control's rectangle in its parent's
    // client area, so that the parent repaints behind a control whose
    // pictures have transparent parts.
    void InvalidateInParent();
    // Hides and shows the window again, so that the parent repaints what lies
    // under it before the control paints its new look.
    void HideAndShow(int showCommand = SW_SHOW);

private:
    void OnPaint();
    void OnMouseMove(const POINT& point);

    std::string m_tipText;
    std::unique_ptr<CTitleTip> m_tip;
    std::string m_exeFolder;
    CMarkupElement* m_element = nullptr;
};
