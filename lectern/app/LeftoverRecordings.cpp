#include "lectern/app/LeftoverRecordings.h"

#include "lectern/core/CourseFolderPlanner.h"
#include "lectern/core/PackageWriter.h"
#include "media/PresentationXml.h"

#include "framework/system/Path.h"

#include <glog/logging.h>

#include <cmath>
#include <sys/stat.h>

namespace {

bool IsFile(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

int CLeftoverRecordings::FinishCourses(CourseList& courses, ECourseStyle style, const Finisher& finish)
{
    int finished = 0;
    for (const auto& course : courses) {
        bool courseChanged = false;
        for (const auto& chapter : course->Chapters) {
            if (FinishChapter(*chapter, style, finish)) {
                courseChanged = true;
                ++finished;
            }
        }
        if (!courseChanged)
            continue;
        LOG(INFO) << "Rebuilding the package of " << course->Path << " after finishing its recording.";
        if (style == ECourseStyle::SingleChapter)
            CPackageWriter::SingCreateChapterXML(course->Name, course->Path);
        else
            CPackageWriter::MultiCreateChapterXML(course->Name, course->Path);
    }
    return finished;
}

bool CLeftoverRecordings::FinishChapter(ChapterInfo& chapter, ECourseStyle style, const Finisher& finish)
{
    const std::string data = CPath::Join(chapter.Path, "Flarebox", "Data");
    const std::string screenLeftover = CPath::Join(data, SCREEN_LEFTOVER);
    const std::string cameraLeftover = CPath::Join(data, CAMERA_LEFTOVER);
    const bool hadScreen = IsFile(screenLeftover);
    const bool hadCamera = IsFile(cameraLeftover);
    if (!hadScreen && !hadCamera)
        return false;
    LOG(INFO) << "The recording of " << chapter.Path << " was not finished by the run that made it; finishing it.";
    const double screenSeconds = hadScreen ? FinishFile(screenLeftover, CPath::Join(data, SCREEN_FILE), finish) : -1;
    const double cameraSeconds = hadCamera ? FinishFile(cameraLeftover, CPath::Join(data, CAMERA_FILE), finish) : -1;
    if (chapter.Name.empty()) {
        chapter.Name = style == ECourseStyle::SingleChapter ? CCourseFolderPlanner::SINGLE_CHAPTER_NAME
                                                            : CPath::LastComponent(chapter.Path);
    }
    // Without any media the total time is not known yet (a kept file may
    // finish at a later start).
    if (screenSeconds >= 0 || cameraSeconds >= 0)
        FinishPresentation(data, chapter.Name, screenSeconds >= 0 ? screenSeconds : cameraSeconds);
    return true;
}

double CLeftoverRecordings::FinishFile(const std::string& leftover, const std::string& output, const Finisher& finish)
{
    const SFinishedRecording result = finish(leftover, output);
    switch (result.status) {
    case EFinishedRecording::Finished:
        LOG(INFO) << "Finished " << output << " from " << leftover << ": " << result.seconds << " s.";
        return result.seconds;
    case EFinishedRecording::Empty:
        LOG(WARNING) << "Removed " << leftover << ": it held no media (" << result.error << ").";
        return -1;
    case EFinishedRecording::Failed:
        break;
    }
    LOG(ERROR) << "Cannot finish " << leftover << " (kept for the next start): " << result.error;
    return -1;
}

void CLeftoverRecordings::FinishPresentation(const std::string& dataFolder, const std::string& title, double seconds)
{
    CPresentationXml presentation;
    presentation.SetPath(CPath::Join(dataFolder, "tavroPresentation.xml"));
    if (!presentation.Load()) {
        LOG(WARNING) << "The presentation " << presentation.Path() << " of a finished recording does not parse.";
        return;
    }
    if (presentation.HasTotals())
        return;
    presentation.WriteTotals(title, static_cast<std::int64_t>(std::floor(seconds)));
}
