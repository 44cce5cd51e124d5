#pragma once

#include "trimmer/model/CutRange.h"

#include <functional>
#include <string>
#include <vector>

class Clips;
class XML;

// Writes an edited chapter as one transaction: everything that can fail is
// prepared beside the originals first (the new presentation text, the cut
// and joined recordings, the new presentation file under a temporary name),
// and only then are the originals replaced by renames. Until Commit the
// chapter is untouched; a Commit that fails puts every original back, so
// the chapter is either as it was or as saved.
class CChapterSave
{
public:
    enum class EPrepared
    {
        Ready,
        // The presentation's slide numbering failed ("裁剪失败").
        XmlFailed,
        // The cuts keep nothing of the recordings.
        NothingKept
    };

    // The point just before each replacing step of Commit (tests make a step
    // fail there).
    enum class ECommitStep
    {
        Recordings,
        // After the screen recording's rename, before the camera recording's.
        CameraRecording,
        Presentation
    };

    CChapterSave(XML& model, Clips& clips);
    ~CChapterSave();
    CChapterSave(const CChapterSave&) = delete;
    CChapterSave& operator=(const CChapterSave&) = delete;

    // Computes the new presentation text and the kept pieces for the cuts
    // (cuts given to the model and the cutter). Touches no file.
    EPrepared Prepare(const std::vector<CutRange>& cuts);

    // Undoes an interrupted earlier save first (CInterruptedSave), then cuts
    // and joins the recordings (when there are cuts) and writes the new
    // presentation text under a temporary name, its totaltime the length of
    // the cut screen recording. False: ErrorText says why, and nothing of it
    // is left behind.
    bool PrepareFiles();

    // Replaces the originals: each is first hard-linked to
    // "<name>.presave", then the recordings and the presentation file are
    // renamed over them. On any failure the links are renamed back and the
    // prepared files removed (false). On success the commit marker is
    // written and flushed, then the links and the marker are deleted. A
    // process stopped in between leaves what CInterruptedSave undoes.
    bool Commit();

    // Removes everything the save prepared; the chapter stays as it was.
    void Abandon();

    bool CutsRecordings() const { return m_cutting; }
    bool RewritesPresentation() const { return !m_documentText.empty(); }
    const std::string& ErrorText() const { return m_error; }

    // Called before each replacing step of Commit.
    std::function<void(ECommitStep)> beforeCommitStep;

private:
    bool Fail(std::string text);
    std::vector<std::string> Originals() const;
    void PutOriginalsBack(const std::vector<std::string>& linked);
    bool WriteMarker(const std::string& path);

    XML& m_model;
    Clips& m_clips;
    bool m_cutting = false;
    std::string m_documentText;
    std::string m_xmlTemporary;
    std::string m_error;
};
