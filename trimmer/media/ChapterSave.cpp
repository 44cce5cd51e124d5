#include "trimmer/media/ChapterSave.h"

#include "trimmer/media/Clips.h"
#include "trimmer/model/XML.h"

#include "framework/system/AtomicFile.h"
#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"

#include <glog/logging.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    if (m_cutting) {
        const Clips::Outcome outcome = m_clips.MakeCplis();
        if (outcome != Clips::Outcome::Ready) {
            m_clips.Rollback();
            return Fail(outcome == Clips::Outcome::NothingKept ? "the cuts keep nothing of the recordings"
                                                               : "cutting failed: " + m_clips.ErrorText());
        }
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
        const std::string presave = original + PRESAVE_SUFFIX;
        if (std::rename(presave.c_str(), original.c_str()) != 0)
            LOG(ERROR) << "cannot put " << original << " back from " << presave << ": " << std::strerror(errno);
        // An original that was never replaced is the link's own file: the
        // rename then leaves the link, which goes now.
        ::unlink(presave.c_str());
    }
}

bool CChapterSave::Commit()
{
    LOG(INFO) << "CChapterSave::Commit";
    std::vector<std::string> linked;
    for (const std::string& original : Originals()) {
        const std::string presave = original + PRESAVE_SUFFIX;
        ::unlink(presave.c_str()); // a leftover of a crash
        if (::link(original.c_str(), presave.c_str()) != 0) {
            const std::string reason = std::strerror(errno);
            for (const std::string& made : linked)
                ::unlink((made + PRESAVE_SUFFIX).c_str());
            Abandon();
            return Fail("cannot keep " + original + " for the commit: " + reason);
        }
        linked.push_back(original);
    }

    if (beforeCommitStep)
        beforeCommitStep(ECommitStep::Recordings);
    bool committed = !m_cutting || m_clips.Commit();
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
    for (const std::string& original : linked)
        ::unlink((original + PRESAVE_SUFFIX).c_str());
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
