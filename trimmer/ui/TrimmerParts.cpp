#include "trimmer/ui/TrimmerParts.h"

#include "trimmer/ui/EmptySlideList.h"
#include "trimmer/ui/EmptyTimeline.h"
#include "trimmer/ui/PlayerPair.h"

namespace trimmer {

STrimmerParts MakeProgramParts(ITrimmerOwner& /*owner*/)
{
    STrimmerParts parts;
    parts.player = std::make_unique<CPlayerPair>();
    parts.slideList = std::make_unique<CEmptySlideList>();
    parts.timeline = std::make_unique<CEmptyTimeline>();
    return parts;
}

} // namespace trimmer
