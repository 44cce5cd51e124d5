#include "trimmer/ui/TrimmerParts.h"

#include "trimmer/ui/ContenDlg.h"
#include "trimmer/ui/PlayerPair.h"
#include "trimmer/ui/TimelineDlg.h"

#include "framework/system/FileOperation.h"

namespace trimmer {

STrimmerParts MakeProgramParts(ITrimmerOwner& owner)
{
    STrimmerParts parts;
    parts.player = std::make_unique<CPlayerPair>();
    const std::string exeFolder = CFileOperation().GetExeFolder();
    parts.slideList = std::make_unique<CContenDlg>(owner, exeFolder);
    parts.timeline = std::make_unique<CTimelineDlg>(owner, exeFolder);
    return parts;
}

} // namespace trimmer
