#include "trimmer/ui/TrimmerLayout.h"

#include <algorithm>

namespace trimmer {

namespace {
CRect Box(int x, int y, int w, int h)
{
    return CRect(x, y, x + w, y + h);
}
constexpr int TOOL_OFFSETS[11] = {102, 142, 182, 329, 369, 409, 454, 494, 554, 584, 624};
} // namespace

CSize FitToAspect8x5(int width, int height)
{
    const int k = std::max(0, std::min(width / 8, height / 5));
    return CSize(8 * k, 5 * k);
}

STrimmerLayout STrimmerLayout::Normal()
{
    return For(NORMAL_WIDTH, NORMAL_HEIGHT, NORMAL_LEFT, NORMAL_PANE_WIDTH, NORMAL_PANE_HEIGHT);
}

STrimmerLayout STrimmerLayout::Maximised(int screenWidth, int screenHeight)
{
    const CSize pane = FitToAspect8x5(screenWidth - MAXIMISED_LEFT, screenHeight - 380);
    return For(screenWidth, screenHeight, MAXIMISED_LEFT, pane.cx, pane.cy);
}

STrimmerLayout STrimmerLayout::For(int W, int H, int L, int PW, int PH)
{
    STrimmerLayout g;
    g.W = W;
    g.H = H;
    g.L = L;
    g.R = W - L;
    g.PW = PW;
    g.PH = PH;
    const int R = g.R;
    const int E = L + (R - PW) / 2 + PW;

    g.titleBar = Box(0, 0, W, 48);
    g.titleStrip = Box(0, 48, W, 39);
    g.closeButton = Box(W - 36, 16, 16, 16);
    g.maxButton = Box(W - 67, 16, 16, 16);
    g.minButton = Box(W - 98, 16, 16, 16);

    g.leftPanel = Box(0, 84, L, 250);
    g.leftPane = Box((L - 256) / 2, 103, 256, 192);
    g.leftBar = Box((L - 256) / 2, 295, 256, 30);
    g.leftPlay = Box((L - 15) / 2, 302, 15, 15);
    g.slideList = Box(0, 334, L, H - 334);

    g.rightPane = Box(L + (R - PW) / 2, 103, PW, PH);
    g.rightBar = Box(L + (R - PW) / 2, PH + 103, PW, 30);
    g.rightPlay = Box(L + R / 2 - 7, PH + 110, 15, 15);
    g.backward = Box(L + R / 2 - 42, PH + 110, 15, 15);
    g.forward = Box(L + R / 2 + 28, PH + 110, 15, 15);
    g.currentTime = Box(E - 130, PH + 108, 54, 20);
    g.timeSeparator = Box(E - 74, PH + 108, 8, 20);
    g.totalTime = Box(E - 64, PH + 108, 54, 20);

    g.toolbar = Box(L, PH + 140, R, 42);
    g.nodeLabel = Box(L + 40, PH + 140, 52, 42);
    g.cutLabel = Box(L + 267, PH + 140, 52, 42);
    for (int i = 0; i < 11; ++i) {
        g.toolX[i] = L + TOOL_OFFSETS[i];
    }
    g.toolY = PH + 149;

    g.timeline = Box(L, PH + 182, R, 135);
    g.lowerPanel = Box(L, PH + 310, R, H - PH - 310);
    g.saveButton = Box(L + R / 2 - 120, PH + 144 + (H - PH - 144 - 217) / 2 + 177, 240, 40);
    return g;
}

} // namespace trimmer
