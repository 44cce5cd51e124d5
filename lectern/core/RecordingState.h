#pragma once

// The recording state, owned by the recording sequence of the main dialog
// and read by the windows that behave differently during a recording (the
// device area, the floating bar, the course lists). GUI thread only.
enum ERecordState : int
{
    RS_IDLE = 0,      // no recording
    RS_COUNTDOWN = 1, // course named, the countdown runs
    RS_RECORDING = 2, // both recorders run
    RS_PAUSED = 3,    // both recorders paused
    RS_STOPPING = 5,  // stop in progress
    RS_STOPPED = 6,   // stopped; the next restore of the main window reports the end
};

extern int g_state;
