#pragma once

#include "trimmer/ui/IDualPlayer.h"
#include "trimmer/ui/ISlideList.h"
#include "trimmer/ui/ITimeline.h"

#include <functional>
#include <memory>

namespace trimmer {

class ITrimmerOwner;

// The parts of the main window that live behind interfaces: the player pair,
// the slide list and the timeline strip.
struct STrimmerParts
{
    std::unique_ptr<IDualPlayer> player;
    std::unique_ptr<ISlideList> slideList;
    std::unique_ptr<ITimeline> timeline;
};

// Makes the parts for a main window (they may keep the owner).
using TrimmerPartsFactory = std::function<STrimmerParts(ITrimmerOwner& owner)>;

// The parts the program uses: the libvlc player pair, an empty slide-list
// area and the timeline strip.
STrimmerParts MakeProgramParts(ITrimmerOwner& owner);

} // namespace trimmer
