#pragma once

#include "framework/gfx/Image.h"
#include "framework/window/ProgressCtrl.h"

#include <string>

// A progress bar drawn from two pictures: the track across the whole bar and
// the fill up to the position's share of the range.
class CPictureProgress : public CProgressCtrl
{
public:
    void SetPictures(const std::string& track, const std::string& fill);

protected:
    LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();

    CImage m_track;
    CImage m_fill;
};
