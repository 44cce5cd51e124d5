#pragma once

#include "framework/window/Static.h"
#include "markup/Markup.h"

#include <memory>
#include <string>

namespace trimmer {

class CTitleTip;

// The clip editor's markup-drawn static: it paints one parsed markup tree and
// shows its hint text in a bubble (CTitleTip) when the cursor rests on it.
// The editor's title bar, toolbar strips, player frames and message box are
// drawn with it; its buttons derive from it.
class CMarkupStatic : public CStatic, public CMarkupContext
{
public:
    // The hover time of a plain static's hint, in milliseconds.
    static constexpr UINT HINT_HOVER_MS = 3;

    CMarkupStatic();
    ~CMarkupStatic() override;

    // Replaces the tree with the one parsed from the text (none when it does
    // not parse) and invalidates the control without erasing. Virtual so
    // that a test can watch what a control shows.
    virtual void SetMarkupText(const std::string& text);
    CMarkupElement* GetMarkupElement() const { return m_element; }

    // The text of the hint bubble; empty: no bubble.
    void SetHintText(const std::string& text) { m_hintText = text; }
    const std::string& GetHintText() const { return m_hintText; }
    CTitleTip* GetTitleTip() const { return m_tip.get(); }

    // The folder of the running program, without a trailing separator; the
    // pictures are found below it. Taken at construction.
    const std::string& GetExeFolder() const { return m_exeFolder; }
    void SetExeFolder(const std::string& folder);

    // An integer option kept for the owner; the static itself does not use it.
    void SetOption(int option) { m_option = option; }
    int GetOption() const { return m_option; }

    bool IsTracking() const { return m_tracking != 0; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Asks for hover and leave notifications with the given hover time; the
    // result of the request.
    BOOL RequestHoverAndLeave(UINT hoverMs);
    // Requests tracking (3 ms) unless it runs already.
    void TrackIfNeeded();
    // Shows the hint bubble under the control when there is a hint text.
    void ShowHint();
    // Hides the window and shows it again, so that it repaints over its parent.
    void HideAndShow();

    // The plain static's share of the notifications; the buttons call them
    // after their own handling.
    void OnStaticMouseHover();
    void OnStaticMouseLeave();

    int m_tracking = 0;

private:
    void OnPaint();

    std::string m_hintText;
    std::unique_ptr<CTitleTip> m_tip;
    std::string m_exeFolder;
    CMarkupElement* m_element = nullptr;
    int m_option = 0;
};

// "file://" + folder + relative: the picture source the editor's markup uses.
// Both texts are escaped for a markup attribute.
std::string PictureSource(const std::string& exeFolder, const std::string& relative);

} // namespace trimmer
