// The paged markup list box (CMarkupListCtrl) with 500 course rows, offscreen,
// beside the markup engine alone doing the same work in the same run:
//   resize: the list re-measures every row on WM_SIZE; the engine parses and
//           measures 500 rows;
//   drag:   one page of thumb drag (press, move, the posted WM_VSCROLL, the
//           repaint of the visible rows, release); the engine renders the
//           visible rows into a surface of the list's size.
// Prints the median of each, and the ratio list / engine (goal: 1.5 or less).
// The drag goes through the event loop (the posted WM_VSCROLL, the paint and
// Qt's composition of the window); "repaint" is the list's repaint of the
// visible rows alone (invalidate, paint now) against the same engine work.
#include "skin/ListItemData.h"
#include "skin/MarkupListCtrl.h"
#include "skin/ProgramFolder.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"
#include "framework/window/GuiApplication.h"
#include "markup/Markup.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int ROWS = 500;
constexpr int LIST_WIDTH = 300;
constexpr int LIST_HEIGHT = 400;
constexpr int ROWS_PER_PAGE = 10;
constexpr int RUNS = 31;

// The corpus entry after "=== name", with the program folder filled in.
std::string CorpusEntry(const std::string& name, const std::string& programFolder)
{
    std::ifstream corpus(TAVRO_MARKUP_CORPUS);
    std::string line;
    while (std::getline(corpus, line)) {
        if (line == "=== " + name && std::getline(corpus, line)) {
            for (std::size_t at = line.find("{EXE}"); at != std::string::npos; at = line.find("{EXE}")) {
                line.replace(at, 5, programFolder);
            }
            return line;
        }
    }
    std::fprintf(stderr, "no corpus entry %s\n", name.c_str());
    std::exit(1);
}

// Median milliseconds of the runs.
double MedianMs(const std::function<void()>& work)
{
    work(); // warm the caches
    std::vector<double> times;
    for (int i = 0; i < RUNS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + RUNS / 2, times.end());
    return times[RUNS / 2];
}

void Report(const char* what, double list, double engine)
{
    std::printf("%-8s list %8.3f ms   engine %8.3f ms   ratio %.2f\n", what, list, engine, list / engine);
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CGuiApplication app(argc, argv);
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("images");
    // Every picture the row names is there, as beside the program: a missing
    // one would have each lookup search the folder.
    for (const char* name : {"video_ico1.png", "publish_done_ico.png", "arr_ico1.png", "v_cut_ico1.png",
                             "v_watch_ico1.png", "v_share_ico1.png", "v_more_ico1.png"}) {
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(qRgb(80, 160, 200));
        picture.save(folder.path() + "/images/" + name);
    }
    g_ExeDir = folder.path().toStdString();
    const std::string row = CorpusEntry("course-row", g_ExeDir);

    CWnd parent;
    parent.CreateEx(0, "markup_list_bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, LIST_WIDTH + 20, LIST_HEIGHT + 40),
                    nullptr, 0);
    CMarkupListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY,
                CRect(10, 10, 10 + LIST_WIDTH, 10 + LIST_HEIGHT), &parent, 300);
    for (int i = 0; i < ROWS; ++i) {
        list.AddMarkupItem(row);
    }
    list.SetRowsPerPage(ROWS_PER_PAGE);
    list.UpdateWindow();
    CRect client;
    list.GetClientRect(&client);

    // Resize: the list's WM_SIZE against parse + measure of 500 rows.
    int width = LIST_WIDTH;
    const double listResize = MedianMs([&] {
        width = width == LIST_WIDTH ? LIST_WIDTH + 1 : LIST_WIDTH;
        list.MoveWindow(10, 10, width, LIST_HEIGHT);
    });
    CMarkupContext context;
    const double engineResize = MedianMs([&] {
        for (int i = 0; i < ROWS; ++i) {
            CMarkupElement* element = markup::Parse(context, row);
            markup::Measure(element, client.Width(), client.Height());
            markup::Release(element);
        }
    });

    // Drag: one page of thumb travel down, then up, each with its repaint.
    list.MoveWindow(10, 10, LIST_WIDTH, LIST_HEIGHT);
    list.UpdateWindow();
    const int itemHeight = list.GetItemHeight(0);
    const int visible = LIST_HEIGHT / itemHeight;
    const int thumb = std::max(8, visible * LIST_HEIGHT / ROWS);
    const int page = (ROWS_PER_PAGE * (LIST_HEIGHT - thumb) + ROWS - visible) / (ROWS + 1 - visible);
    const int barX = client.Width() + 4;
    bool down = true;
    const double listDrag = MedianMs([&] {
        const int top = list.GetTopIndex() * (LIST_HEIGHT - thumb) / (ROWS - visible) + thumb / 2;
        const int to = top + (down ? page : -page);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, top));
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(barX, to));
        QCoreApplication::processEvents();
        list.UpdateWindow();
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(barX, to));
        down = !down;
    });
    // One more page down, to show how far a page of drag moves the rows.
    const int topBefore = list.GetTopIndex();
    {
        const int top = topBefore * (LIST_HEIGHT - thumb) / (ROWS - visible) + thumb / 2;
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(barX, top));
        list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(barX, top + page));
        QCoreApplication::processEvents();
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(barX, top + page));
    }
    const int rowsMoved = list.GetTopIndex() - topBefore;
    const double listRepaint = MedianMs([&] {
        list.Invalidate();
        list.UpdateWindow();
    });
    std::vector<CMarkupElement*> shown;
    for (int i = 0; i < visible; ++i) {
        shown.push_back(markup::Parse(context, row));
        markup::Measure(shown.back(), client.Width(), client.Height());
    }
    CBitmap surface;
    surface.CreateBitmap(client.Width(), client.Height());
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&surface);
    const double engineDrag = MedianMs([&] {
        dc.FillSolidRect(0, 0, client.Width(), client.Height(), RGB(255, 255, 255));
        for (int i = 0; i < visible; ++i) {
            markup::Arrange(shown[static_cast<std::size_t>(i)],
                            CRect(0, i * itemHeight, client.Width(), (i + 1) * itemHeight));
            markup::Render(shown[static_cast<std::size_t>(i)], dc);
        }
    });
    for (CMarkupElement* element : shown) {
        markup::Release(element);
    }

    std::printf(
        "%d course rows, list %d x %d, %d rows visible, rows %d px high, a page of drag (%d px) moves %d rows\n", ROWS,
        LIST_WIDTH, LIST_HEIGHT, visible, itemHeight, page, rowsMoved);
    Report("resize", listResize, engineResize);
    Report("drag", listDrag, engineDrag);
    Report("repaint", listRepaint, engineDrag);
    list.DestroyWindow();
    parent.DestroyWindow();
    return 0;
}
