#pragma once

#include "framework/gfx/DC.h"
#include "framework/gfx/Font.h"
#include "framework/gfx/Rgn.h"
#include "framework/window/InputRecord.h"
#include "framework/window/WindowTypes.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CWindowWidget;
class QWidget;

// A window of the suite. The object wraps a window that Create makes (or
// that SubclassWindow takes over); messages reach it through WindowProc, the
// one place each class dispatches them. A class handles the messages it
// wants in its WindowProc switch and passes the rest to its base class;
// handlers call Default() for the default processing of the message being
// handled. The window itself (a QWidget with a retained ARGB surface) belongs
// to the layer; this object may be an embedded member of its owner.
//
// NOTE: DestroyWindow may run PostNcDestroy, which lets self-owned windows
// delete themselves; do not touch members after it.
class CWnd
{
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The object on top of the window's procedure chain, or null.
    static CWnd* FromHandle(HWND hwnd);

    // Creation. A window without WS_CHILD is a top-level window; its parent
    // argument is then its owner. The rectangle is in the parent's client
    // coordinates (screen coordinates for top-level windows).
    virtual BOOL CreateEx(DWORD exStyle, const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0)
    {
        return CreateEx(0, text, style, rect, parent, id);
    }
    virtual BOOL DestroyWindow();
    // Takes over an existing window: this object receives its messages first
    // and Default() passes them on to the previous object.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // With a payload deleter the message owns a heap record until it is
    // handled (see ::PostMessage).
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, PayloadDeleter deleter = nullptr);
    virtual BOOL PreTranslateMessage(MSG* msg);
    LRESULT Default();
    // Entry point of every message into this object (keeps Default() working).
    LRESULT CallWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    const MSG& CurrentMessage() const { return m_current; }

    // Window state.
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(UINT id) const;
    // The child windows in the order they were made (the dialog's tab and group order).
    std::vector<CWnd*> GetChildren() const;
    // Radio buttons and check boxes of a dialog: checks check and clears the
    // other buttons with ids from first to last; BM_GETCHECK of the button.
    void CheckRadioButton(UINT first, UINT last, UINT check);
    void CheckDlgButton(UINT id, UINT state);
    UINT IsDlgButtonChecked(UINT id) const;
    UINT GetDlgCtrlID() const;
    void SetDlgCtrlID(UINT id);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
    void SetWindowText(const std::string& text);
    // The window's icon (task bar, window manager) from a picture file;
    // false when the window or the picture is missing.
    bool SetIconFromFile(const std::string& path);
    std::string GetWindowText() const;
    void SetFont(const CFont* font, BOOL redraw = TRUE);
    const CFont* GetFont() const;
    BOOL IsWindowVisible() const;
    BOOL IsWindowEnabled() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL ShowWindow(int command);
    BOOL IsIconic() const;

    // Geometry.
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const; // screen coordinates
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    // insertAfter: nullptr (top), HWND_TOPMOST or HWND_NOTOPMOST.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int width, int height, UINT flags);
    void CenterWindow(CWnd* alternateOwner = nullptr);
    // Raises the top-level window (and its owned windows); SetForegroundWindow also activates it,
    // unless it is a WS_EX_NOACTIVATE window (then it only raises it and returns FALSE).
    void BringWindowToTop();
    BOOL SetForegroundWindow();
    BOOL IsChild(const CWnd* wnd) const;
    static const CWnd* const HWND_TOPMOST;
    static const CWnd* const HWND_NOTOPMOST;
    static const CWnd* const HWND_TOP;

    // Painting.
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void Invalidate(BOOL erase = TRUE) { InvalidateRect(nullptr, erase); }
    void InvalidateRgn(const CRgn* region, BOOL erase = TRUE);
    void ValidateRect(const RECT* rect);
    void UpdateWindow();
    BOOL RedrawWindow(const RECT* rect = nullptr, const CRgn* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(RECT* rect) const;
    // A DC for the client area (GetDC) or the whole window (GetWindowDC);
    // free it with ReleaseDC. Drawing lands in the retained surface at once.
    CDC* GetDC();
    CDC* GetWindowDC();
    int ReleaseDC(CDC* dc);

    // Window shape and translucency.
    int SetWindowRgn(const CRgn* region, BOOL redraw);
    BOOL UpdateLayeredWindow(const CDC* source, const POINT* sourcePoint, const POINT* position, const SIZE* size,
                             BYTE constantAlpha);
    BOOL SetLayeredWindowAttributes(COLORREF key, BYTE alpha, DWORD flags);
    BYTE GetLayeredAlpha() const;

    // Input.
    CWnd* SetCapture();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    static CWnd* GetCapture();
    static BOOL ReleaseCapture();

    // Timers by (window, id): WM_TIMER is posted and coalesced.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
    BOOL KillTimer(UINT_PTR id);

    // Scroll state of SB_HORZ and SB_VERT. By default the layer only keeps
    // it (WS_HSCROLL and WS_VSCROLL reserve their room, the window draws the
    // bars); after UseStandardScrollBars it draws the bars, sends
    // WM_HSCROLL/WM_VSCROLL for clicks and drags on them (ScrollBarTracker.h),
    // and SetScrollInfo shows a bar when its range is larger than its page and
    // hides it otherwise (with SIF_DISABLENOSCROLL it stays, disabled); showing
    // or hiding changes the client area and sends WM_SIZE. The position is kept
    // within nMin and nMax - nPage + 1.
    void UseStandardScrollBars();
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    // Returns the new position.
    int SetScrollInfo(int bar, const SCROLLINFO* info, BOOL redraw = TRUE);
    int GetScrollPos(int bar) const;
    // Returns the previous position.
    int SetScrollPos(int bar, int position, BOOL redraw = TRUE);
    BOOL GetScrollRange(int bar, int* minimum, int* maximum) const;
    BOOL SetScrollRange(int bar, int minimum, int maximum, BOOL redraw = TRUE);
    // Adds or removes WS_HSCROLL / WS_VSCROLL (SB_BOTH: both) and recalculates the client area.
    BOOL ShowScrollBar(int bar, BOOL show = TRUE);

    // The retained surface (whole window) and the window as it appears with
    // its children composited over it. For tests and layered updates.
    const QImage& GetSurface() const;
    QImage RenderWindow() const;
    // The platform's id of the window's top-level window (the X window id on
    // X11), 0 on a platform without one; lets code that reads the desktop
    // through a connection of its own recognise the program's windows.
    std::uintptr_t GetNativeWindowId() const;
    // The Qt widget behind the window: for framework code and its tests only.
    // Code above the layer uses the layer's own calls (styles, input observers, DCs).
    QWidget* GetWidget() const;

protected:
    // Dispatches a message of this class to its On... handlers; the base
    // passes unknown messages to Default().
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing: the previous object of a subclassed window, or
    // the window class's own behaviour (ClassWindowProc).
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The behaviour of the window's class (plain window, edit, list box, ...).
    virtual LRESULT ClassWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void PreSubclassWindow() {}
    // Called after the window is gone; objects that own themselves delete here.
    virtual void PostNcDestroy() {}
    // Whether this object created the window (and so destroys it when it goes).
    bool OwnsWindow() const;
    // Reads item index's text through a length message and a copy message
    // (LB_GETTEXTLEN/LB_GETTEXT, CB_GETLBTEXTLEN/CB_GETLBTEXT); returns the
    // length, or errorValue (text emptied) when there is no such item.
    int ReadItemText(UINT lengthMessage, UINT copyMessage, int index, std::string& text, int errorValue) const;
    // Marks a reflected notification as not handled by the control.
    static void ReflectNotHandled();
    // Creates the layer's window for this object (used by CreateEx and the dialogs).
    BOOL CreateWindowObject(DWORD exStyle, const std::string& text, DWORD style, const RECT& rect, CWnd* parent,
                            UINT id);
    CWindowWidget* Widget() const;

private:
    friend class CWindowWidget;
    friend class CWindowManager;
    MSG m_current;
    // Set while a message to this object is handled; the destructor raises it.
    bool* m_deletedFlag = nullptr;
};

// A paint DC: BeginPaint on construction, EndPaint on destruction.
class CPaintDC : public CDC
{
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    RECT m_rcPaint;

private:
    CWnd* m_wnd;
};

// A DC on the client area for as long as the object lives.
class CClientDC : public CDC
{
public:
    explicit CClientDC(CWnd* wnd);
};

// A DC on the whole window (non-client area included).
class CWindowDC : public CDC
{
public:
    explicit CWindowDC(CWnd* wnd);
};

// Free functions with the usual names, for code that holds handles.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Callable from any thread; a message for a window that is gone is dropped.
// A message that carries a heap record names its deleter: until the message
// reaches the window (its PreTranslateMessage or its procedure) the queue
// owns the record and runs the deleter when it drops the message (the
// window is gone now or before delivery, or the queue ends with the
// application); from then on the handler owns it. FALSE means the message
// was dropped, its deleter already run.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0, PayloadDeleter deleter = nullptr);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
HWND GetParent(HWND hwnd);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
// An observer of a window, told of every key press, button press and
// application deactivation before the layer dispatches it (for windows that
// hide on any input, like tool tips). One per window; it is removed with the
// window. FALSE for a window that does not exist.
BOOL AddInputObserver(HWND hwnd, InputObserver observer);
void RemoveInputObserver(HWND hwnd);
HWND WindowFromPoint(POINT screenPoint);
BOOL GetCursorPos(POINT* point);
HCURSOR LoadCursor(void* instance, int cursorId);
HCURSOR SetCursor(HCURSOR cursor);
int GetSystemMetrics(int index);
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);
// Posts WM_QUIT-like end to the outermost loop run by RunMessageLoop.
void PostQuitMessage(int exitCode);
int RunMessageLoop();
// The number of windows alive (tests check that none leaked).
int LiveWindowCount();
// Top-level windows of this program, and the first with an exact caption.
std::vector<HWND> TopLevelWindows();
HWND FindTopLevelWindow(const std::string& caption);
// Called on the GUI thread whenever a top-level window gets a caption
// (creation, WM_SETTEXT) and, with an empty caption, when it is destroyed.
// The IPC layer uses it to publish findable windows. One observer; null removes it.
using CaptionObserver = std::function<void(HWND, const std::string&)>;
void SetCaptionObserver(CaptionObserver observer);
