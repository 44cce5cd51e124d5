#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// An X server's screen as program tests see it from outside: windows found by
// their exact name with xdotool, their places with xwininfo, pixels and whole
// screens read with ffmpeg's X grabber. Every tool runs with DISPLAY set to
// this screen's display, whatever the test process's own DISPLAY says.
class CXScreen
{
public:
    struct Place
    {
        int x = -1;
        int y = -1;
        int width = -1;
        int height = -1;
        bool viewable = false; // mapped and all its ancestors mapped
    };

    explicit CXScreen(std::string display);
    // The screen of the DISPLAY variable (test.sh's shared server).
    static CXScreen FromEnvironment();

    const std::string& Display() const { return m_display; }

    // Runs a program with DISPLAY set to this screen; its exit status, or -1.
    int Run(std::vector<std::string> argv, std::string* output = nullptr) const;

    // The first window named exactly caption: its id, or empty.
    std::string WindowId(const std::string& caption) const;
    bool HasWindow(const std::string& caption) const { return !WindowId(caption).empty(); }
    // Where a window lies on the screen (absolute upper-left corner and size);
    // all -1 when xwininfo cannot tell.
    Place PlaceOf(const std::string& windowId) const;
    // Where the window named caption lies, asked again (up to limit) until
    // both the search and xwininfo answer: a search fails now and then while
    // other windows of the program come and go, and a place read from such an
    // answer (all -1) would send a test's clicks and pixel reads elsewhere.
    std::optional<Place> WaitForPlace(const std::string& caption, std::chrono::milliseconds limit) const;
    // The root window: the screen's size.
    Place Root() const;

    // The colour of one pixel as "#rrggbb" (empty on failure); folder takes
    // the grabber's scratch file.
    std::string Pixel(int x, int y, const std::string& folder) const;
    // The whole screen as an image file (PNG for a .png name).
    bool Save(const std::string& file) const;
    // The whole screen with the UTF-8 lines of textFile in a white column
    // beside it, as one image file: a picture of what a program showed with
    // what it told another beside it. The face is the one the CJK fonts
    // package installs, so Chinese texts read. textFile's path must not hold
    // a quote, a colon or a backslash (the grabber's filter syntax).
    bool SaveWithText(const std::string& file, const std::string& textFile) const;

    // Waits (up to limit) for the window named caption, gives it the focus and
    // presses Escape, then waits for it to go: how a test closes a dialog the
    // program opens by itself. False when it never came or never went.
    bool DismissWithEscape(const std::string& caption, std::chrono::milliseconds limit) const;

    // One field ("Width:", "Absolute upper-left X:") of an xwininfo report; -1 when missing.
    static int ReportField(const std::string& report, const std::string& field);

private:
    // One frame of the whole screen into file, through filters when given.
    bool Grab(const std::string& file, const std::string& filters) const;
    Place PlaceFromReport(const std::vector<std::string>& xwininfo) const;

    std::string m_display;
};
