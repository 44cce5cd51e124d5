#pragma once

#include "trimmer/widgets/MarkupStatic.h"

#include <cstdint>
#include <string>

namespace trimmer {

// The time shown in the player area (current time and total length): one
// line of text in a horizontal panel, "HH:MM:SS". The owner sets the
// background first, then SetFont, SetTime and Refresh; later SetTime and
// Refresh whenever the time changes.
class TimeEx : public CMarkupStatic
{
public:
    // fontFamily := family, fontSize := 13, foreground := #54585B.
    void SetFont(const std::string& family);
    // The text of the milliseconds rounded to whole seconds; nothing is redrawn.
    void SetTime(std::int64_t milliseconds);
    // Builds the markup for the client size and repaints.
    void Refresh();
    std::string BuildMarkup(int width, int height) const;

    std::string text;
    std::string fontFamily;
    std::string foreground;
    int fontSize = 0;
    std::string background;
    bool hasBackground = false;
};

} // namespace trimmer
