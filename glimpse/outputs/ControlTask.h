#pragma once

// A job of the capture control that runs beside the graph on a thread of its
// own (a file sent or received). The control keeps it until the control is
// destroyed; its destructor ends the job within a bounded time.
class IControlTask
{
public:
    virtual ~IControlTask() = default;
};
