#pragma once

#include "skin/MarkupCanvas.h"

#include <memory>
#include <string>

namespace trimmer {

class CTitleTip;

// The clip editor's markup-drawn static: a markup canvas that shows its hint
// text in a bubble (CTitleTip) when the cursor rests on it. The editor's
// title bar, toolbar strips, player frames and message box are drawn with it;
// its buttons derive from it.
class CMarkupStatic : public CMarkupCanvas
{
public:
    // The hover time of a plain static's hint, in milliseconds.
    static constexpr UINT HINT_HOVER_MS = 3;

    CMarkupStatic();
    ~CMarkupStatic() override;

    // The text of the hint bubble; empty: no bubble.
    void SetHintText(const std::string& text) { m_hintText = text; }
    const std::string& GetHintText() const { return m_hintText; }
    CTitleTip* GetTitleTip() const { return m_tip.get(); }

    // An integer option kept for the owner; the static itself does not use it.
    void SetOption(int option) { m_option = option; }
    int GetOption() const { return m_option; }

    bool IsTracking() const { return m_tracking != 0; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Requests tracking (3 ms) unless it runs already.
    void TrackIfNeeded();
    // Shows the hint bubble under the control when there is a hint text.
    void ShowHint();

    // The plain static's share of the notifications; the buttons call them
    // after their own handling.
    void OnStaticMouseHover();
    void OnStaticMouseLeave();

    int m_tracking = 0;

private:
    std::string m_hintText;
    std::unique_ptr<CTitleTip> m_tip;
    int m_option = 0;
};

// "file://" + folder + relative: the picture source the editor's markup uses.
// Both texts are escaped for a markup attribute.
std::string PictureSource(const std::string& exeFolder, const std::string& relative);

} // namespace trimmer
