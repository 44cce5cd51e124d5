#pragma once

#include "framework/window/Static.h"
#include "markup/Markup.h"

#include <string>

// The static both programs' markup controls are built on: it parses a markup
// text once, renders the tree on every paint and knows the program folder
// its pictures lie below. Each control is its own markup context. What a
// control does with the cursor (bubbles, hints, hover looks) is its own.
class CMarkupCanvas : public CStatic, public CMarkupContext
{
public:
    CMarkupCanvas();
    ~CMarkupCanvas() override;

    // Replaces the tree with the one parsed from the text (none when it does
    // not parse) and invalidates the control without erasing. The text itself
    // is not kept. Every change of what a control shows goes through here
    // (virtual, so that a test can watch what a control shows and how often
    // it rebuilds).
    virtual void SetMarkupText(const std::string& text);
    CMarkupElement* GetMarkupElement() const { return m_element; }

    // The folder of the running program, without a trailing separator. Taken
    // at construction.
    const std::string& GetExeFolder() const { return m_exeFolder; }
    void SetExeFolder(const std::string& folder);

protected:
    // Paints the tree; everything else goes to the static.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Hides the window and shows it again, so that the parent repaints what
    // lies under it before the control paints its new look.
    void HideAndShow(int showCommand = SW_SHOW);
    // Asks for hover and leave notifications with the given hover time; the
    // result of the request.
    BOOL RequestHoverAndLeave(UINT hoverMs);

private:
    void OnPaint();

    std::string m_exeFolder;
    CMarkupElement* m_element = nullptr;
};
