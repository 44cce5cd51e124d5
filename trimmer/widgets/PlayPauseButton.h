#pragma once

#include "trimmer/widgets/MarkupButton.h"

#include <string>

namespace trimmer {

// The small play/pause button under each player. State 1 (paused, the
// default) shows the first pair of pictures (play), state 0 the second pair
// (pause); each pair has a normal and a hovered picture. A press sends the
// owner's message to the parent at once. Refresh builds the look and hides
// the button; whoever calls it shows the button again.
class CPlayPauseButton : public CMarkupButton
{
public:
    static constexpr BYTE STATE_PAUSED = 1;
    static constexpr BYTE STATE_PLAYING = 0;
    static constexpr UINT HOVER_MS = 3;

    // Pictures relative to the program folder, their folders included
    // ("/images/Trimmer/play_n.png").
    void SetImages(const std::string& firstNormal, const std::string& firstHover, const std::string& secondNormal,
                   const std::string& secondHover);
    void Refresh() override;
    std::string BuildMarkup() const;
    const std::string& CurrentPicture() const;

    BYTE m_state = STATE_PAUSED;
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    UINT m_message = 0;
    WPARAM m_wParam = 0;
    LPARAM m_lParam = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::string m_firstNormal;
    std::string m_firstHover;
    std::string m_secondNormal;
    std::string m_secondHover;
    int m_hover = 0;
};

} // namespace trimmer
