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
