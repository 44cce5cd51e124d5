#pragma once

#include <string_view>

// How a program was asked to show itself when it was started (the starter's
// "hidden or shown", passed as TAVRO_SHOW_WINDOW=0 or 1 in the environment).
// Like a start-up show parameter, it applies once: the first request to show
// a top-level window in a plain way (SW_SHOW, SW_SHOWNORMAL) becomes SW_HIDE
// when the program was started hidden; every later request is left alone.
class CStartShowState
{
public:
    // value: the variable's text, or nullptr when it is not set.
    explicit CStartShowState(const char* value);

    // The state read from this process's environment.
    static CStartShowState& ForThisProcess();

    // The command to carry out for a request to show a top-level window.
    int Apply(int command);

private:
    bool m_startHidden = false;
    bool m_applied = false;
};
