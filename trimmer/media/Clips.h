#pragma once

#include "trimmer/model/CutRange.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One piece of the recordings that survives the cuts, in seconds.
struct KeptSegment
{
    float start = 0.0f;
    float end = 0.0f;
};

// Applies the timeline's cuts to a chapter's two recordings: the kept pieces
// are cut out with ffmpeg (stream copy) and joined with mp4cat. The work is a
// transaction: MakeCplis prepares the joined recordings under temporary names
// beside the originals, Commit renames them over the originals, Rollback
// removes everything it made. Until Commit the recordings are untouched.
class Clips
{
public:
    enum class Outcome
    {
        Ready,
        NothingKept,
        Failed
    };

    static constexpr const char* JOINER_NAME = "mp4cat";
    static constexpr const char* JOINING_SUFFIX = ".joining.mp4";
    // The pieces are "<prefix><n>.mp4" in the data folder.
    static constexpr const char* SCREEN_PIECE_PREFIX = "screen_";
    static constexpr const char* CAMERA_PIECE_PREFIX = "ppt_";

    void SetMediaFiles(const std::string& screen, const std::string& video);

    // Prepares the cut recordings. NothingKept: no piece of positive length
    // survives, nothing was touched. Failed: ErrorText says why; nothing is
    // left behind.
    Outcome MakeCplis();

    // The kept pieces for the cuts, with the length of the last one taken as
    // the larger of totalLength and the screen recording's duration; false
    // when no piece of positive length survives. Touches no file.
    bool ComputeSegments();

    // Replaces the recordings by the prepared ones (the screen recording
    // first; betweenRenames runs after it) and removes the pieces.
    bool Commit(const std::function<void()>& betweenRenames = {});

    // Removes every piece and prepared recording.
    void Rollback();

    // The steps of MakeCplis.
    void ConvertCutPosition();
    bool Trimmer();
    bool MergeVideoFragment();

    // A cut of a long recording takes seconds; a tool that runs this long hangs.
    static constexpr int TOOL_TIME_LIMIT_MS = 30 * 60 * 1000;

    // Runs a tool with exactly these arguments; true when it ran and exited
    // with 0. Its output goes to the log. A tool still running after
    // timeLimitMs is ended, so it cannot write into the folder afterwards.
    static bool CreateFFmpegProcess(const std::string& tool, const std::vector<std::string>& arguments,
                                    int timeLimitMs = TOOL_TIME_LIMIT_MS);

    // "%.5f" of value, whatever the user's locale.
    static std::string SecondsText(float value);

    std::string ScreenTemporary() const;
    std::string VideoTemporary() const;
    std::string FragmentPath(const char* prefix, unsigned index) const;
    const std::string& ErrorText() const { return m_error; }

    // Set by the main window; the tools default to the program folder.
    std::vector<CutRange> cuts;
    std::vector<KeptSegment> segments;
    std::int64_t totalLength = 0; // milliseconds, from the players
    std::string programFolder;
    std::string dataFolder;
    std::string screenFile;
    std::string videoFile;
    unsigned fragmentCount = 0;
    std::string ffmpegTool; // empty: programFolder/ffmpeg when present, else ffmpeg on PATH
    std::string joinerTool; // empty: programFolder/mp4cat

private:
    std::string FfmpegPath() const;
    std::string JoinerPath() const;
    bool CutPiece(const std::string& input, const KeptSegment& segment, const std::string& output);
    bool JoinPieces(const char* prefix, const std::string& source, const std::string& output);
    void DeleteFragments();
    bool Fail(std::string text);

    std::string m_error;
};

// Recursive deletes of the editor: 1 on success, 0 on failure. Links are
// removed as links, never followed.
int DeleteFolderFiles(const std::string& path);
int DeleteFolderTree(const std::string& folder);
