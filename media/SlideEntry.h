#pragma once

#include <string>

// One entry that the main dialog hands to the recorder for the presentation
// XML: a slide reported by the presentation add-in (with the relative path of
// its picture when one was copied) or a change of the foreground window
// (title only). Both texts are UTF-8 data, never markup.
struct SlideEntry
{
    enum Origin
    {
        FOREGROUND_WINDOW,
        SLIDE_SHOW
    };

    std::string title;
    std::string thumb;
    Origin origin = FOREGROUND_WINDOW;
};
