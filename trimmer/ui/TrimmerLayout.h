#pragma once

#include "framework/gfx/GfxTypes.h"

namespace trimmer {

// The largest 8k x 5k rectangle (k whole) that fits the area.
CSize FitToAspect8x5(int width, int height);

// Where the main window's controls go for a window W x H with the left
// column L wide and the screen pane PW x PH (client coordinates).
struct STrimmerLayout
{
    static constexpr int NORMAL_WIDTH = 930;
    static constexpr int NORMAL_HEIGHT = 730;
    static constexpr int NORMAL_LEFT = 270;
    static constexpr int MAXIMISED_LEFT = 340;
    static constexpr int NORMAL_PANE_WIDTH = 560;
    static constexpr int NORMAL_PANE_HEIGHT = 350;
    // The title-bar rectangle that drags the window.
    static constexpr int DRAG_WIDTH = 930;
    static constexpr int DRAG_HEIGHT = 48;

    // The normal window, or the maximised one for a screen of that size.
    static STrimmerLayout Normal();
    static STrimmerLayout Maximised(int screenWidth, int screenHeight);
    static STrimmerLayout For(int W, int H, int L, int PW, int PH);

    int W = 0, H = 0, L = 0, R = 0, PW = 0, PH = 0;

    CRect titleBar, titleStrip, closeButton, maxButton, minButton;
    CRect leftPanel, leftPane, leftBar, leftPlay, slideList;
    CRect rightPane, rightBar, rightPlay, backward, forward;
    CRect currentTime, timeSeparator, totalTime;
    CRect toolbar, nodeLabel, cutLabel;
    // x of the toolbar buttons, in the order of the toolbar table.
    int toolX[11] = {};
    int toolY = 0;
    CRect timeline, lowerPanel, saveButton;
};

} // namespace trimmer
