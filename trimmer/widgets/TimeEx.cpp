#include "trimmer/widgets/TimeEx.h"

#include "trimmer/model/SlideTime.h"
#include "trimmer/widgets/CommonButton.h"

namespace trimmer {

void TimeEx::SetFont(const std::string& family)
{
    fontFamily = family;
    fontSize = 13;
    foreground = ColourText(RGB(84, 88, 91));
}

void TimeEx::SetTime(std::int64_t milliseconds)
{
    text = MsToTimeText(milliseconds);
}

std::string TimeEx::BuildMarkup(int width, int height) const
{
    const std::string size = "<StackPanel Orientation='Horizontal' VerticalAlignment='Center' Width='" +
                             std::to_string(width) + "' Height='" + std::to_string(height) + "'";
    const std::string panel =
        hasBackground ? size + " Background='" + markup::MarkupEscape(background) + "'>" : size + ">";
    return panel + "<TextBlock VerticalAlignment='Center' FontFamily='" + markup::MarkupEscape(fontFamily) +
           "' Foreground='" + markup::MarkupEscape(foreground) + "' FontSize='" + std::to_string(fontSize) + "'>" +
           markup::MarkupEscape(text) + "</TextBlock></StackPanel>";
}

void TimeEx::Refresh()
{
    CRect client;
    if (GetSafeHwnd() != nullptr) {
        GetClientRect(&client);
    }
    SetMarkupText(BuildMarkup(client.Width(), client.Height()));
}

} // namespace trimmer
