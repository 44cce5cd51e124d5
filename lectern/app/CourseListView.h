#pragma once

#include <memory>
#include <string>

class CWnd;
struct CourseInfo;

// What the main window needs of a course list (single-chapter or
// multi-chapter): its window, taking the course library again, rebuilding
// and emptying its rows, whether it still has uploads to do, and ending them
// at a logout or at the end of the program.
class ICourseListView
{
public:
    virtual ~ICourseListView() = default;
    // The list's window; null when it could not be made.
    virtual CWnd* Window() = 0;
    // Takes a copy of the current course library.
    virtual void TakeLibrary() = 0;
    // Rebuilds the rows from the library it took.
    virtual void Rebuild() = 0;
    // Removes every row.
    virtual void Empty() = 0;
    // True when no course is being published and none waits.
    virtual bool IsUploadQueueEmpty() const = 0;
    // Stops the running upload and empties the queue.
    virtual void LogOut() = 0;
    // Stops and deletes the upload tasks still running, waiting for their
    // workers; the end of the program.
    virtual void EndUploads() {}

    // Row operations of the lists that show courses; a list without rows
    // finds nothing and ignores the others.
    // The index of the course whose folder is exactly path, or -1.
    virtual int FindCourseByPath(const std::string& path) const;
    // The list's record of the course at index, or null.
    virtual CourseInfo* CourseAt(int index) const;
    // The row of the course at index, or -1 (in the single-chapter list the
    // row is the index).
    virtual int RowOfCourse(int index) const;
    // The publish captions and icons of a row (status 0 to 3).
    virtual void SetPublishState(int row, int status);
    // The row's small state icon: 0 none, 1 published, 2 failed, 3 changed.
    virtual void SetUploadIconState(int row, int icon);
    // The row's upload percentage and green line; clear empties both.
    virtual void SetUploadProgress(int row, bool clear, float percent);
    // Deletes one row.
    virtual void RemoveRow(int row);
};
