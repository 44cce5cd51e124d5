#pragma once

#include <string>

// What a recording changes beyond its recorders: the course library, the
// settings, the course package files, the chapter folder of a failed start
// and the usage events.
class IRecordingLibrary
{
public:
    virtual ~IRecordingLibrary() = default;

    // Enters the chapter just started into the library of the current style.
    virtual void AddRecordedChapter() = 0;
    // Saves config.xml and courses.xml.
    virtual void SaveSettings() = 0;
    // Rebuilds the package files of both styles' current courses.
    virtual void RewritePackages() = 0;
    // Deletes a chapter folder with everything in it; false with errno set
    // when that failed.
    virtual bool DeleteChapterFolder(const std::string& folder) = 0;
    virtual void AddUsageEvent(const std::string& name, const std::string& description) = 0;
};
