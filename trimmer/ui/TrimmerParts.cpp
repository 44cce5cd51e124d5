#include "trimmer/ui/TrimmerParts.h"

#include "trimmer/ui/EmptySlideList.h"
#include "trimmer/ui/PlayerPair.h"
#include "trimmer/ui/TimelineDlg.h"

#include "framework/system/FileOperation.h"

namespace trimmer {

STrimmerParts MakeProgramParts(ITrimmerOwner& owner)
{
    STrimmerParts parts;
    parts.player = std::make_unique<CPlayerPair>();
    parts.slideList = std::make_unique<CEmptySlideList>();
    parts.timeline = std::make_unique<CTimelineDlg>(owner, CFileOperation().GetExeFolder());
    return parts;
}

} // namespace trimmer
