#pragma once

#include "framework/com/ComTypes.h"

#include <string>

// The picture export of the scripted presentation program: a JPEG of the
// requested size showing the slide's index and title, written through a
// temporary file in the target folder and a rename (a link at the target is
// replaced, never written through). Like a program that exports only into
// the slide-picture folder, it refuses any path outside the user's private
// "tavroppt" folder and any filter but "JPG".
class CSlideExporter
{
public:
    static constexpr int MAX_SIDE = 4096;

    // S_OK; E_INVALIDARG for a bad filter or size, E_ACCESSDENIED for a
    // path outside the picture folder, E_FAIL when the file cannot be
    // written. Text is drawn only while a GUI application exists (fonts need
    // it); without one the picture holds the slide's colours alone.
    static HRESULT Export(const std::string& path, const std::string& filterName, int width, int height, int index,
                          const std::string& title);
};
