#pragma once

// The face every text of the updater asks for; the framework maps it to an
// installed CJK font.
inline constexpr const char* UPKEEP_FONT_FACE = "微软雅黑";
