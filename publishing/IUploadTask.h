#pragma once

#include <string>

// What a course list needs of an upload task: start and stop it, and read
// its end state and texts once its WM_UPLOAD_COMPLETE has arrived. The
// completion message's wParam is the task as an IUploadTask pointer. Tests
// give the lists tasks of their own through this interface.
class IUploadTask
{
public:
    virtual ~IUploadTask() = default;
    // 1 when the upload started; 0 when it cannot (no client, not logged in).
    virtual int start() = 0;
    // Asks a running upload to stop; never waits. Its completion still comes.
    virtual int stop() = 0;
    // One of UploadTaskState.
    virtual int State() const = 0;
    virtual const std::string& ShareUrl() const = 0;
    virtual const std::string& Error() const = 0;
    // The course folder (or file) the task uploads.
    virtual const std::string& LocalPath() const = 0;
};
