// The single-chapter course list (CBaseListCtrl) with a library of 1,000
// courses, offscreen: taking the library, building every row (MakeList) and
// one full paint of the visible rows. Prints the median of the runs and its
// ratio to 100 ms, the time a click may take to show (goal: below 1).
#include "lectern/app/BaseListCtrl.h"
#include "lectern/core/LecternGlobals.h"

#include "framework/window/GuiApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int COURSES = 1000;
constexpr int RUNS = 9;
constexpr double BUDGET_MS = 100.0;

void FillLibrary()
{
    for (int i = 0; i < COURSES; ++i) {
        auto course = std::make_unique<CourseInfo>();
        course->Name = "第" + std::to_string(i + 1) + "课 勾股定理的证明与应用";
        course->Path = "/tmp/courses/单章节/" + course->Name;
        course->Status = i % 5;
        course->UploadPercent = static_cast<float>(i % 100);
        course->PublishURL = i % 2 == 0 ? "http://share.example/" + std::to_string(i) : "";
        g_SingCourseList.push_back(std::move(course));
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CGuiApplication app(argc, argv);
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("images");
    for (const char* name :
         {"video_ico1.png", "publish_done_ico.png", "publish_fail_ico.png", "publish_refresh_ico.png", "arr_ico1.png",
          "v_cut_ico1.png", "v_watch_ico1.png", "v_publish_ico1.png", "v_share_ico1.png", "v_more_ico1.png"}) {
        QImage picture(20, 20, QImage::Format_ARGB32);
        picture.fill(qRgb(80, 160, 200));
        picture.save(folder.path() + "/images/" + name);
    }
    g_ExeDir = folder.path().toStdString();
    FillLibrary();

    CWnd parent;
    parent.CreateEx(0, "course_list_bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 700), nullptr, 0);
    CBaseListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, CRect(599, 81, 899, 699),
                &parent, 1028);
    list.SetRowWidth(302);

    std::vector<double> times;
    for (int run = 0; run <= RUNS; ++run) {
        const auto start = std::chrono::steady_clock::now();
        list.SetCoursesListEx();
        list.MakeList();
        list.Invalidate();
        list.UpdateWindow();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (run > 0) // the first run warms the picture cache
            times.push_back(ms);
        QCoreApplication::processEvents();
    }
    std::nth_element(times.begin(), times.begin() + RUNS / 2, times.end());
    const double median = times[RUNS / 2];
    std::printf("%d courses, %d rows: MakeList + one paint %.1f ms (median of %d), ratio to %.0f ms %.2f\n", COURSES,
                list.GetCount(), median, RUNS, BUDGET_MS, median / BUDGET_MS);
    list.DestroyWindow();
    parent.DestroyWindow();
    FreeCourseLists();
    return 0;
}
