#pragma once

#include "trimmer/model/CutRange.h"
#include "trimmer/model/SlideRecord.h"

#include "framework/gfx/GfxTypes.h"

#include <cstdint>
#include <vector>

class CWnd;

namespace trimmer {

// The timeline strip under the screen pane (the strip dialog, its timeline
// control and scroll bar): the calls the main window makes on it.
class ITimeline
{
public:
    virtual ~ITimeline() = default;

    // Creates the strip as a shown child of the main window.
    virtual bool Create(CWnd* parent) = 0;
    virtual void MoveWindow(const CRect& rect) = 0;

    // Posts WM_TIMELINE_POS (0, seconds) to the strip.
    virtual void PostPosition(std::int64_t seconds) = 0;
    // The media length in whole seconds; 0 means no media.
    virtual void SetMediaLength(double seconds) = 0;
    // The slide marks to draw (the model's list, lent); redraws.
    virtual void SetSlides(const std::vector<SlideRecord>* slides) = 0;
    // The start or end marker at the cursor, redrawn.
    virtual void ShowStartMark() = 0;
    virtual void ShowEndMark() = 0;
    // The whole second the cursor stands on.
    virtual std::int64_t CursorSecond() const = 0;
    // The marked range becomes a cut; the strip records it in the owner's log.
    virtual void AddCut() = 0;
    virtual std::vector<CutRange> GetCuts() const = 0;
    virtual void UndoCut() = 0;
    virtual void RedoCut() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
};

} // namespace trimmer
