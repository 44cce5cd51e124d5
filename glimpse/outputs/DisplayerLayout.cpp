#include "glimpse/outputs/DisplayerLayout.h"

#include <algorithm>
#include <cstdint>

CRect CDisplayerLayout::ViewRect(bool attached, const CRect& client, int frameWidth, int frameHeight, bool keepAspect)
{
    if (!attached || frameWidth <= 0 || frameHeight <= 0)
        return client;
    int width = std::min(client.Width(), frameWidth);
    int height = std::min(client.Height(), frameHeight);
    if (keepAspect && width > 0 && height > 0) {
        // The larger side limits: compare width / height with the frame's.
        if (static_cast<std::int64_t>(width) * frameHeight > static_cast<std::int64_t>(height) * frameWidth)
            width = static_cast<int>(static_cast<std::int64_t>(height) * frameWidth / frameHeight);
        else
            height = static_cast<int>(static_cast<std::int64_t>(width) * frameHeight / frameWidth);
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    const int left = client.left + (client.Width() - width) / 2;
    const int top = client.top + (client.Height() - height) / 2;
    return CRect(left, top, left + width, top + height);
}

void CDisplayerLayout::CapSizing(WPARAM edge, RECT& window, int frameWidth, int frameHeight)
{
    const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
    const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
    if (frameWidth > 0 && window.right - window.left > frameWidth) {
        if (left)
            window.left = window.right - frameWidth;
        else
            window.right = window.left + frameWidth;
    }
    if (frameHeight > 0 && window.bottom - window.top > frameHeight) {
        if (top)
            window.top = window.bottom - frameHeight;
        else
            window.bottom = window.top + frameHeight;
    }
}
