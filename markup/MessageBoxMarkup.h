#pragma once

// The face of the programs' message boxes, built in one place for every
// program that has one: a framed box with a dark caption strip (40 pixels), a
// white body with a picture and the wrapped message, and a white footer (50
// pixels) under which the box places its buttons. Beside it, the rule that
// places a box of its own size on the screen.

#include "framework/gfx/GfxTypes.h"

#include <optional>
#include <string>

namespace markup {

// What a message box shows.
struct MessageBoxFace
{
    // The folder of the running program; pictures come from its "images" folder.
    std::string programFolder;
    int width = 0;
    int height = 0;
    // Plain text: escaped where it goes into the markup.
    std::string caption;
    // Markup content of a TextBlock (text with <LineBreak/> and <Run ...>):
    // inserted as it is, so callers escape the names they put into it.
    std::string text;
    // A file name in the images folder; empty for none (the Image element
    // stays, with a source that names only the folder and draws nothing).
    std::string picture;
};

// The box's markup: a Border of width x height framed in #293036 holding a
// Grid of three rows (40, height - 90, 50): the caption strip #384046 with
// the caption centred in a 400-pixel text block, the body with the 30 x 30
// picture 60 pixels from the left and the text in a block width - 150 wide,
// and the empty footer.
std::string BuildMessageBoxMarkup(const MessageBoxFace& face);

// The markup the box shows: BuildMessageBoxMarkup, or, when the text does not
// parse there (the whole face, caption strip included, would stay blank), the
// same face with the text escaped so that it shows as plain text. The second
// case is logged.
std::string BuildMessageBoxFaceMarkup(const MessageBoxFace& face);

// Where a box of the given size goes: nothing when it is narrower or lower
// than the minimum (it keeps the size and place its template gives it);
// otherwise x = (screen width - width) / 2 and y = (screen height - height -
// caption height) / 2, y becoming 0 when not positive and 7 less when greater
// than 7.
std::optional<CPoint> PlaceMessageBox(const CSize& box, const CSize& minimum, const CSize& screen, int captionHeight);

} // namespace markup
