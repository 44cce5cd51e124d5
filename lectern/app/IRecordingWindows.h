#pragma once

// The windows the recording sequence moves: the main window (minimise and
// restore reach the sequence again as size changes), the floating bar and
// the countdown.
class IRecordingWindows
{
public:
    virtual ~IRecordingWindows() = default;

    virtual void MinimiseMainWindow() = 0;
    // Restores a minimised main window; nothing for one that is not.
    virtual void RestoreMainWindow() = 0;

    virtual bool HasBar() const = 0;
    virtual void CreateBar() = 0;
    virtual void ShowBar() = 0;
    virtual void HideBar() = 0;
    virtual void CloseBar() = 0;
    virtual void SetBarTime(int seconds) = 0;

    virtual void CreateCountdown() = 0;
    virtual void CloseCountdown() = 0;
};
