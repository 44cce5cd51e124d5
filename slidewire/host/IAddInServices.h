#pragma once

#include "framework/com/IUnknown.h"

#include <string>

// The add-in's two forms: the hidden form that holds its timers and whose
// window handle identifies it to the recorder, and the About form.
enum class EAddInForm : std::int32_t
{
    TimerForm = 0,
    AboutForm = 1,
};

// Receives the ticks of an add-in's timers.
class IAddInTimerSink
{
public:
    virtual void OnAddInTimer(UINT timerId) = 0;

protected:
    ~IAddInTimerSink() = default;
};

// What an add-in needs from its surroundings beside the object model: the
// timers of its hidden form, the process list and its two forms. An add-in
// uses the platform's own (window timers, /proc, framework dialogs) unless
// its host hands it other services through the add-in instance object of
// OnConnection; a test host does so to drive the timers by a manual clock and
// to fake the process list and the forms. Everything runs on the host's
// user-interface thread.
class IAddInServices : public IUnknown
{
public:
    // Creates the form hidden; S_OK also when it exists already.
    virtual HRESULT LoadForm(EAddInForm form) = 0;
    // Shows the form without making it modal, loading it when needed.
    virtual HRESULT ShowForm(EAddInForm form) = 0;
    // Hides the form; S_OK when it is not loaded.
    virtual HRESULT HideForm(EAddInForm form) = 0;
    // Destroys the form; the timer form's timers end with it.
    virtual HRESULT UnloadForm(EAddInForm form) = 0;
    // The window handle of a loaded form (non-zero), 0 otherwise.
    virtual HRESULT get_FormHandle(EAddInForm form, ULONG_PTR* handle) = 0;

    // Starts (or restarts) timer timerId of the timer form, which must be
    // loaded: sink->OnAddInTimer(timerId) every intervalMs until KillTimer or
    // until the form is unloaded. The sink is not counted: the add-in kills
    // its timers before it goes.
    virtual HRESULT SetTimer(UINT timerId, UINT intervalMs, IAddInTimerSink* sink) = 0;
    // S_OK also for a timer that does not run.
    virtual HRESULT KillTimer(UINT timerId) = 0;

    // Whether a process of this user runs whose executable file name is
    // exactly executableName (letter case counts). A process list that cannot
    // be read gives FALSE.
    virtual HRESULT IsProcessRunning(const std::string& executableName, BOOL* running) = 0;

protected:
    ~IAddInServices() = default;
};

constexpr IID IID_IAddInServices{0xE7368EBD, 0x8C30, 0x483D, {0x9C, 0xC5, 0x7A, 0x12, 0x80, 0x75, 0x05, 0x5A}};
