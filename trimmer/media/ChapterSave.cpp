#include "trimmer/media/ChapterSave.h"

#include "trimmer/media/Clips.h"
#include "trimmer/media/InterruptedSave.h"
#include "trimmer/media/MediaProbe.h"
#include "trimmer/model/XML.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"

#include <glog/logging.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

CChapterSave::CChapterSave(XML& model, Clips& clips) : m_model(model), m_clips(clips) {}

CChapterSave::~CChapterSave() = default;

bool CChapterSave::Fail(std::string text)
{
    LOG(ERROR) << text;
    m_error = std::move(text);
    return false;
}

CChapterSave::EPrepared CChapterSave::Prepare(const std::vector<CutRange>& cuts)
{
    m_error.clear();
    m_documentText.clear();
    m_model.cuts = cuts;
    const XML::SaveResult result = m_model.Save();
    if (result.Result == XML::SaveResult::Outcome::Failed) {
        Fail("the presentation cannot be renumbered: " + result.ErrorText);
        return EPrepared::XmlFailed;
    }
    if (result.Result == XML::SaveResult::Outcome::Changed)
        m_documentText = result.DocumentText;
    m_clips.cuts = cuts;
    m_cutting = !NormaliseCuts(cuts).empty();
    if (m_cutting && !m_clips.ComputeSegments()) {
        Fail("the cuts keep nothing of the recordings");
        return EPrepared::NothingKept;
    }
    return EPrepared::Ready;
}

bool CChapterSave::PrepareFiles()
{
    if (CInterruptedSave::Recover(m_clips.dataFolder) == CInterruptedSave::EOutcome::Failed)
        return Fail("an interrupted earlier save could not be undone in " + m_clips.dataFolder);
    if (m_cutting) {
        const Clips::Outcome outcome = m_clips.MakeCplis();
        if (outcome != Clips::Outcome::Ready) {
            m_clips.Rollback();
            return Fail(outcome == Clips::Outcome::NothingKept ? "the cuts keep nothing of the recordings"
                                                               : "cutting failed: " + m_clips.ErrorText());
        }
        // The presentation announces the recordings' length: the cut one.
        const double seconds = CMediaProbe::Probe(m_clips.ScreenTemporary()).DurationSeconds;
        m_documentText = m_model.WithTotalTime(m_documentText, std::llround(seconds * 1000.0));
    }
    if (!m_documentText.empty()) {
        m_xmlTemporary = m_model.WriteTemporaryXmlFile(m_documentText);
        if (m_xmlTemporary.empty()) {
            Abandon();
            return Fail("cannot write the new presentation file beside " + m_model.FilePath());
        }
    }
    return true;
}

std::vector<std::string> CChapterSave::Originals() const
{
    std::vector<std::string> originals;
    if (m_cutting) {
        originals.push_back(CPath::Join(m_clips.dataFolder, m_clips.screenFile));
        originals.push_back(CPath::Join(m_clips.dataFolder, m_clips.videoFile));
    }
    if (!m_xmlTemporary.empty())
        originals.push_back(m_model.FilePath());
    return originals;
}

void CChapterSave::PutOriginalsBack(const std::vector<std::string>& linked)
{
    for (const std::string& original : linked) {
        const std::string presave = original + CInterruptedSave::PRESAVE_SUFFIX;
        if (std::rename(presave.c_str(), original.c_str()) != 0)
            LOG(ERROR) << "cannot put " << original << " back from " << presave << ": " << std::strerror(errno);
        // An original that was never replaced is the link's own file: the
        // rename then leaves the link, which goes now.
        ::unlink(presave.c_str());
    }
}

bool CChapterSave::WriteMarker(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    ::close(fd);
    if (!flushed || !SyncFolder(m_clips.dataFolder)) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool CChapterSave::Commit()
{
    LOG(INFO) << "CChapterSave::Commit";
    std::vector<std::string> linked;
    for (const std::string& original : Originals()) {
        const std::string presave = original + CInterruptedSave::PRESAVE_SUFFIX;
        if (::link(original.c_str(), presave.c_str()) != 0) {
            const std::string reason = std::strerror(errno);
            for (const std::string& made : linked)
                ::unlink((made + CInterruptedSave::PRESAVE_SUFFIX).c_str());
            Abandon();
            return Fail("cannot keep " + original + " for the commit: " + reason);
        }
        linked.push_back(original);
    }

    if (beforeCommitStep)
        beforeCommitStep(ECommitStep::Recordings);
    bool committed = !m_cutting || m_clips.Commit([this] {
        if (beforeCommitStep)
            beforeCommitStep(ECommitStep::CameraRecording);
    });
    if (committed && !m_xmlTemporary.empty()) {
        if (beforeCommitStep)
            beforeCommitStep(ECommitStep::Presentation);
        committed = m_model.CommitXmlFile(m_xmlTemporary);
        if (committed)
            m_xmlTemporary.clear();
    }
    if (!committed) {
        PutOriginalsBack(linked);
        Abandon();
        return Fail("the chapter's files could not be replaced; the originals are back");
    }
    // From the marker on, the save counts as done even if the process stops
    // before the links are gone.
    const std::string marker = CPath::Join(m_clips.dataFolder, CInterruptedSave::COMMITTED_MARKER);
    if (!WriteMarker(marker)) {
        PutOriginalsBack(linked);
        Abandon();
        return Fail("cannot mark the save as done in " + m_clips.dataFolder + "; the originals are back");
    }
    for (const std::string& original : linked)
        ::unlink((original + CInterruptedSave::PRESAVE_SUFFIX).c_str());
    ::unlink(marker.c_str());
    if (!SyncFolder(m_clips.dataFolder))
        LOG(WARNING) << "The data folder could not be flushed after the save: " << m_clips.dataFolder;
    return true;
}

void CChapterSave::Abandon()
{
    if (m_cutting)
        m_clips.Rollback();
    if (!m_xmlTemporary.empty()) {
        CAtomicFile::Discard(m_xmlTemporary);
        m_xmlTemporary.clear();
    }
}
