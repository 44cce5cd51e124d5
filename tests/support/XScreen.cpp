#include "tests/support/XScreen.h"

#include "tests/support/TestProcess.h"
#include "tests/support/WaitFor.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

CXScreen::CXScreen(std::string display) : m_display(std::move(display)) {}

CXScreen CXScreen::FromEnvironment()
{
    const char* display = std::getenv("DISPLAY");
    return CXScreen(display != nullptr ? display : "");
}

int CXScreen::Run(std::vector<std::string> argv, std::string* output) const
{
    argv.insert(argv.begin(), {"env", "DISPLAY=" + m_display});
    return RunProgram(argv, output);
}

std::string CXScreen::WindowId(const std::string& caption) const
{
    std::string ids;
    if (Run({"xdotool", "search", "--name", "^" + caption + "$"}, &ids) != 0)
        return {};
    return ids.substr(0, ids.find('\n'));
}

CXScreen::Place CXScreen::PlaceOf(const std::string& windowId) const
{
    return windowId.empty() ? Place{} : PlaceFromReport({"xwininfo", "-id", windowId});
}

std::optional<CXScreen::Place> CXScreen::WaitForPlace(const std::string& caption, std::chrono::milliseconds limit) const
{
    Place place;
    if (!WaitFor([&] { return (place = PlaceOf(WindowId(caption))).width > 0; }, limit))
        return std::nullopt;
    return place;
}

CXScreen::Place CXScreen::Root() const
{
    return PlaceFromReport({"xwininfo", "-root"});
}

CXScreen::Place CXScreen::PlaceFromReport(const std::vector<std::string>& xwininfo) const
{
    std::string report;
    if (Run(xwininfo, &report) != 0)
        return {};
    return {ReportField(report, "Absolute upper-left X:"), ReportField(report, "Absolute upper-left Y:"),
            ReportField(report, "Width:"), ReportField(report, "Height:"),
            report.find("Map State: IsViewable") != std::string::npos};
}

std::string CXScreen::Pixel(int x, int y, const std::string& folder) const
{
    const std::string file = folder + "/pixel.rgb";
    if (Run({"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1x1", "-i",
             m_display + "+" + std::to_string(x) + "," + std::to_string(y), "-frames:v", "1", "-f", "rawvideo",
             "-pix_fmt", "rgb24", file}) != 0)
        return {};
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != 3)
        return {};
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned char>(bytes[0]),
                  static_cast<unsigned char>(bytes[1]), static_cast<unsigned char>(bytes[2]));
    return text;
}

bool CXScreen::Save(const std::string& file) const
{
    return Grab(file, {});
}

bool CXScreen::SaveWithText(const std::string& file, const std::string& textFile) const
{
    if (textFile.find_first_of("':\\") != std::string::npos)
        return false;
    // Wide enough for a file path and a few fields at this size.
    constexpr int COLUMN_WIDTH = 560;
    constexpr int MARGIN = 16;
    return Grab(file, "pad=iw+" + std::to_string(COLUMN_WIDTH) + ":ih:0:0:white,drawtext=font=WenQuanYi Micro Hei:" +
                          "expansion=none:textfile='" + textFile + "':x=w-" + std::to_string(COLUMN_WIDTH - MARGIN) +
                          ":y=" + std::to_string(MARGIN) + ":fontsize=16:fontcolor=black:line_spacing=8");
}

bool CXScreen::Grab(const std::string& file, const std::string& filters) const
{
    const Place root = Root();
    if (root.width <= 0)
        return false;
    const std::string size = std::to_string(root.width) + "x" + std::to_string(root.height);
    std::vector<std::string> argv = {"ffmpeg",  "-loglevel",   "error", "-y", "-f",
                                     "x11grab", "-video_size", size,    "-i", m_display + "+0,0"};
    if (!filters.empty())
        argv.insert(argv.end(), {"-vf", filters});
    argv.insert(argv.end(), {"-frames:v", "1", file});
    return Run(argv) == 0;
}

bool CXScreen::DismissWithEscape(const std::string& caption, std::chrono::milliseconds limit) const
{
    std::string id;
    if (!WaitFor([&] { return !(id = WindowId(caption)).empty(); }, limit))
        return false;
    Run({"xdotool", "windowfocus", "--sync", id});
    Run({"xdotool", "key", "Escape"});
    return WaitFor([&] { return !HasWindow(caption); }, limit);
}

int CXScreen::ReportField(const std::string& report, const std::string& field)
{
    const std::size_t at = report.find(field);
    return at == std::string::npos ? -1 : std::atoi(report.c_str() + at + field.size());
}
