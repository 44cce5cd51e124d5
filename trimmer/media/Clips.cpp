#include "trimmer/media/Clips.h"

#include "trimmer/media/MediaProbe.h"

#include "framework/system/FileOperation.h"
#include "framework/system/Path.h"
#include "framework/system/PrivateTempFolder.h"
#include "framework/system/Process.h"
#include "framework/system/ProcessList.h"

#include <glog/logging.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsNonEmptyFile(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

bool IsExecutable(const std::string& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

std::string ReadAndRemove(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    ::unlink(path.c_str());
    return text.str();
}

} // namespace

void Clips::SetMediaFiles(const std::string& screen, const std::string& video)
{
    screenFile = screen;
    videoFile = video;
}

std::string Clips::SecondsText(float value)
{
    char text[64];
    auto [end, error] =
        std::to_chars(text, text + sizeof(text), static_cast<double>(value), std::chars_format::fixed, 5);
    return error == std::errc() ? std::string(text, end) : std::string("0.00000");
}

std::string Clips::FragmentPath(const char* prefix, unsigned index) const
{
    return CPath::Join(dataFolder, prefix + std::to_string(index) + ".mp4");
}

std::string Clips::ScreenTemporary() const
{
    return CPath::Join(dataFolder, screenFile + JOINING_SUFFIX);
}

std::string Clips::VideoTemporary() const
{
    return CPath::Join(dataFolder, videoFile + JOINING_SUFFIX);
}

std::string Clips::FfmpegPath() const
{
    if (!ffmpegTool.empty())
        return ffmpegTool;
    std::string beside = CPath::Join(programFolder, "ffmpeg");
    return IsExecutable(beside) ? beside : "ffmpeg";
}

std::string Clips::JoinerPath() const
{
    return joinerTool.empty() ? CPath::Join(programFolder, JOINER_NAME) : joinerTool;
}

bool Clips::Fail(std::string text)
{
    LOG(ERROR) << text;
    m_error = std::move(text);
    return false;
}

void Clips::ConvertCutPosition()
{
    LOG(INFO) << "Clips::ConvertCutPosition";
    std::vector<CutRange> normalised = NormaliseCuts(cuts);
    if (normalised.empty())
        return;
    segments.clear();
    float previous = 0.0f;
    for (const CutRange& cut : normalised) {
        segments.push_back(KeptSegment{previous, static_cast<float>(cut.start)});
        previous = static_cast<float>(cut.start + cut.length);
    }
    segments.push_back(KeptSegment{previous, static_cast<float>(static_cast<double>(totalLength) / 1000.0)});
}

bool Clips::CreateFFmpegProcess(const std::string& tool, const std::vector<std::string>& arguments, int timeLimitMs)
{
    LOG(INFO) << "Clips::CreateFFmpegProcess";
    std::string outputFile;
    if (auto folder = CPrivateTempFolder::Get())
        outputFile = CPath::Join(*folder, "trimmer-tool-" + std::to_string(::getpid()) + ".log");

    ProcessStartInfo info;
    info.Program = tool;
    info.Arguments = arguments;
    info.Show = EShowWindow::Hidden;
    info.OutputFile = outputFile;
    std::optional<CChildProcess> child = CProcess::Start(info);
    if (!child) {
        LOG(ERROR) << "CreateFFmpegProcess fail: " << tool;
        return false;
    }
    std::optional<int> exitCode = child->Wait(timeLimitMs);
    if (!exitCode)
        CProcessList::Terminate(child->Pid());
    std::string output = outputFile.empty() ? std::string() : ReadAndRemove(outputFile);
    if (!output.empty())
        LOG(INFO) << tool << ": " << output;
    if (!exitCode) {
        LOG(ERROR) << tool << " did not end in time";
        return false;
    }
    if (*exitCode != 0)
        LOG(ERROR) << tool << " ended with " << *exitCode;
    return *exitCode == 0;
}

bool Clips::CutPiece(const std::string& input, const KeptSegment& segment, const std::string& output)
{
    const float length = segment.end - segment.start;
    std::vector<std::string> arguments{
        "-ss", SecondsText(segment.start), "-i",  input, "-acodec", "copy", "-vcodec", "copy",
        "-t",  SecondsText(length),        output};
    if (!CreateFFmpegProcess(FfmpegPath(), arguments))
        return Fail("cutting " + input + " failed");
    if (!IsNonEmptyFile(output))
        return Fail("cutting " + input + " left no piece");
    return true;
}

bool Clips::Trimmer()
{
    LOG(INFO) << "Clips::Trimmer";
    fragmentCount = 0;
    for (const KeptSegment& segment : segments) {
        if (segment.end - segment.start <= 0.0f)
            continue;
        if (!CutPiece(CPath::Join(dataFolder, screenFile), segment, FragmentPath(SCREEN_PIECE_PREFIX, fragmentCount)) ||
            !CutPiece(CPath::Join(dataFolder, videoFile), segment, FragmentPath(CAMERA_PIECE_PREFIX, fragmentCount)))
            return false;
        ++fragmentCount;
    }
    return true;
}

bool Clips::JoinPieces(const char* prefix, const std::string& source, const std::string& output)
{
    std::vector<std::string> arguments;
    for (unsigned i = 0; i < fragmentCount; ++i) {
        arguments.push_back("-cat");
        arguments.push_back(FragmentPath(prefix, i));
    }
    arguments.push_back(output);
    if (!CreateFFmpegProcess(JoinerPath(), arguments))
        return Fail("joining the pieces of " + source + " failed");

    MediaInfo original = CMediaProbe::Probe(source);
    MediaInfo joined = CMediaProbe::Probe(output);
    if (!joined.Opened || joined.DurationSeconds <= 0.0 || joined.HasVideo != original.HasVideo ||
        joined.HasAudio != original.HasAudio)
        return Fail("the joined recording " + output + " is not whole");
    return true;
}

bool Clips::MergeVideoFragment()
{
    LOG(INFO) << "Clips::MergeVideoFragment";
    if (fragmentCount == 0)
        return Fail("no piece to join");
    if (fragmentCount == 1) {
        if (::rename(FragmentPath(SCREEN_PIECE_PREFIX, 0).c_str(), ScreenTemporary().c_str()) != 0 ||
            ::rename(FragmentPath(CAMERA_PIECE_PREFIX, 0).c_str(), VideoTemporary().c_str()) != 0)
            return Fail("cannot keep the only piece");
        return true;
    }
    return JoinPieces(SCREEN_PIECE_PREFIX, CPath::Join(dataFolder, screenFile), ScreenTemporary()) &&
           JoinPieces(CAMERA_PIECE_PREFIX, CPath::Join(dataFolder, videoFile), VideoTemporary());
}

Clips::Outcome Clips::MakeCplis()
{
    LOG(INFO) << "Clips::MakeCplis";
    m_error.clear();
    Rollback();

    if (!ComputeSegments()) {
        m_error = "nothing kept";
        return Outcome::NothingKept;
    }
    if (!Trimmer() || !MergeVideoFragment()) {
        Rollback();
        return Outcome::Failed;
    }
    return Outcome::Ready;
}

bool Clips::ComputeSegments()
{
    MediaInfo screen = CMediaProbe::Probe(CPath::Join(dataFolder, screenFile));
    totalLength = std::max<std::int64_t>(totalLength, static_cast<std::int64_t>(screen.DurationSeconds * 1000.0));
    segments.clear();
    ConvertCutPosition();
    return std::any_of(segments.begin(), segments.end(),
                       [](const KeptSegment& segment) { return segment.end - segment.start > 0.0f; });
}

bool Clips::Commit(const std::function<void()>& betweenRenames)
{
    LOG(INFO) << "Clips::Commit";
    bool screenReplaced = ::rename(ScreenTemporary().c_str(), CPath::Join(dataFolder, screenFile).c_str()) == 0;
    if (screenReplaced && betweenRenames)
        betweenRenames();
    bool videoReplaced =
        screenReplaced && ::rename(VideoTemporary().c_str(), CPath::Join(dataFolder, videoFile).c_str()) == 0;
    DeleteFragments();
    if (!screenReplaced || !videoReplaced)
        return Fail("cannot replace the recordings by the cut ones");
    return true;
}

void Clips::DeleteFragments()
{
    unsigned count = std::max<unsigned>(fragmentCount, static_cast<unsigned>(cuts.size() + 1));
    for (unsigned i = 0; i < count; ++i) {
        DeleteFolderFiles(FragmentPath(SCREEN_PIECE_PREFIX, i));
        DeleteFolderFiles(FragmentPath(CAMERA_PIECE_PREFIX, i));
    }
}

void Clips::Rollback()
{
    DeleteFragments();
    DeleteFolderFiles(ScreenTemporary());
    DeleteFolderFiles(VideoTemporary());
}

int DeleteFolderFiles(const std::string& path)
{
    return CFileOperation().DeletePath(path) ? 1 : 0;
}

int DeleteFolderTree(const std::string& folder)
{
    return CFileOperation().DeleteFolderTree(folder) ? 1 : 0;
}
