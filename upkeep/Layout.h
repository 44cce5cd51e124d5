#pragma once

#include "framework/gfx/GfxTypes.h"

// The two windows of the updater, in pixels.
namespace NoticeLayout {

constexpr const char* CAPTION = "铭学升级";
constexpr int WIDTH = 530;
constexpr int HEIGHT = 566;
constexpr int CAPTION_HEIGHT = 244;
constexpr int CLOSE_SIZE = 22;
constexpr int CLOSE_FROM_RIGHT = 32;
constexpr int CLOSE_TOP = 10;
inline const CRect LOGO{73, 64, 73 + 67, 64 + 67};
constexpr int TITLE_LEFT = 143;
constexpr int TITLE_TOP = 75;
constexpr int SUBTITLE_LEFT = 84;
constexpr int SUBTITLE_TOP = 140;
constexpr int TITLE_FONT_PX = 26;
constexpr int SUBTITLE_FONT_PX = 18;
constexpr int TEXT_LINE_HEIGHT = 36;
// The lower area and the change log inside it.
inline const CRect MAIN{0, CAPTION_HEIGHT, WIDTH, CAPTION_HEIGHT + 322};
inline const CRect CONTENT{5, CAPTION_HEIGHT + 5, 5 + 525, CAPTION_HEIGHT + 5 + 260};
inline const CRect CONTENT_MARGINS{90, 35, 90, 10}; // left, top, right, bottom
constexpr int BUTTON_TOP = HEIGHT - 57;
inline const CRect OK_BUTTON{0, BUTTON_TOP, 265, HEIGHT};
inline const CRect CANCEL_BUTTON{266, BUTTON_TOP, 266 + 264, HEIGHT};
inline const CRect FORCED_OK_BUTTON{0, BUTTON_TOP, WIDTH, HEIGHT};
constexpr int BUTTON_FONT_PX = 20;
constexpr COLORREF MAIN_COLOUR = RGB(0xE7, 0xF0, 0xF1);
constexpr COLORREF EDIT_COLOUR = RGB(0x38, 0x40, 0x46);
constexpr COLORREF TITLE_COLOUR = RGB(0x5C, 0xDA, 0xF1);

} // namespace NoticeLayout

namespace DownloadLayout {

constexpr const char* CAPTION = "正在更新";
constexpr int WIDTH = 529;
constexpr int HEIGHT = 377;
constexpr int CLOSE_SIZE = 22;
inline const CRect CLOSE_BUTTON{WIDTH - 32, 10, WIDTH - 32 + CLOSE_SIZE, 10 + CLOSE_SIZE};
inline const CRect PERCENT_TEXT{0, 280, WIDTH, 280 + 30};
constexpr int PERCENT_FONT_PX = 20;
constexpr COLORREF PERCENT_COLOUR = RGB(0xFF, 0xFF, 0xFF);
inline const CRect PROGRESS_BAR{0, HEIGHT - 10, WIDTH, HEIGHT};
inline const CRect RUN_BUTTON{125, 260, 125 + 279, 260 + 50};
constexpr int RUN_FONT_PX = 20;

} // namespace DownloadLayout
