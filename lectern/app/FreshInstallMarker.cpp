#include "lectern/app/FreshInstallMarker.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/Path.h"

#include <glog/logging.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

CFreshInstallMarker::CFreshInstallMarker(std::string dataFolder, std::string exeDir)
    : m_dataFolder(std::move(dataFolder)), m_exeDir(std::move(exeDir))
{
}

std::string CFreshInstallMarker::NotePath() const
{
    return CPath::Join(m_dataFolder, DONE_NOTE_NAME);
}

std::optional<std::string> CFreshInstallMarker::NoteFor(const std::string& marker)
{
    struct stat info
    {
    };
    if (::stat(marker.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    std::ostringstream note;
    note << marker << '\n' << info.st_mtim.tv_sec << '.' << info.st_mtim.tv_nsec << '\n';
    return note.str();
}

bool CFreshInstallMarker::Find()
{
    m_found.reset();
    std::string noteText;
    if (!m_dataFolder.empty()) {
        std::ifstream in(NotePath());
        std::ostringstream text;
        text << in.rdbuf();
        noteText = text.str();
    }
    for (const std::string& folder : {m_dataFolder, m_exeDir}) {
        if (folder.empty())
            continue;
        const std::string marker = CPath::Join(folder, NAME);
        const std::optional<std::string> note = NoteFor(marker);
        if (!note)
            continue;
        if (*note == noteText) {
            LOG(INFO) << "The first-run guide was shown for " << marker << " already.";
            continue;
        }
        m_found = marker;
        return true;
    }
    return false;
}

void CFreshInstallMarker::Retire()
{
    if (!m_found)
        return;
    const std::string marker = *m_found;
    const std::optional<std::string> note = NoteFor(marker);
    if (::unlink(marker.c_str()) == 0 || errno == ENOENT) {
        m_found.reset();
        return;
    }
    LOG(WARNING) << "Cannot delete " << marker << ": " << std::strerror(errno) << "; noted as shown instead.";
    if (!note || m_dataFolder.empty() || !CAtomicFile::Save(NotePath(), *note))
        LOG(WARNING) << "Cannot note the first-run guide as shown; it comes again at the next start.";
    m_found.reset();
}
