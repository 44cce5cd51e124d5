#pragma once

#include <memory>
#include <string>

class CCourseFileSystem;
class CTavroYunApi;
struct CourseInfo;

// What the course lists ask of the window that holds them: deleting a
// single-chapter course (folder, record and row), renaming a course folder
// (showing the reason when it cannot), writing the settings and the course
// library after the lists changed a record, and for publishing the cloud
// client, the login and the share dialog.
class ICourseListHost
{
public:
    virtual ~ICourseListHost() = default;
    virtual void DeleteCourse(int index) = 0;
    // True when the folder was renamed; the caller then updates the records.
    virtual bool ModifyCourseDirectory(const std::string& oldPath, const std::string& newPath) = 0;
    // config.xml, then courses.xml.
    virtual void SaveLibrary() = 0;
    // The file operations through which course and chapter folders go.
    virtual CCourseFileSystem& CourseFiles() = 0;

    // The cloud client of the logged-in user, or null.
    virtual std::shared_ptr<CTavroYunApi> CloudClient() const = 0;
    virtual bool IsLoggedIn() const = 0;
    // Opens the login dialog: 0 when the user logged in, -1 when not.
    virtual int OpenLogin() = 0;
    // The service forgot the login: shows the logged-out look and drops the
    // client, keeping the saved login for the next login dialog.
    virtual void ForgetLogin() = 0;
    // The share dialog of a published course, or the box saying that it has
    // no link.
    virtual void ShowShare(CourseInfo& course) = 0;
};
