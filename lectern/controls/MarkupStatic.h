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
    // not parse) and repaints. The text itself is not kept.
    void SetMarkupText(const std::string& text);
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

private:
    void OnPaint();
    void OnMouseMove(const POINT& point);

    std::string m_tipText;
    std::unique_ptr<CTitleTip> m_tip;
    std::string m_exeFolder;
    CMarkupElement* m_element = nullptr;
};
