#pragma once

// What the recorder reports to its owner. Both calls come from reader
// threads: an implementation only posts to its window.
class ITapedeckListener
{
public:
    virtual ~ITapedeckListener() = default;
    // A new camera picture waits in the preview slot (one call per picture
    // the slot takes while empty).
    virtual void OnPreviewFrame() = 0;
    // The camera or the microphone failed; called once for each failure.
    virtual void OnDeviceError() = 0;
};
