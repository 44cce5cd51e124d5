// One page of the single-chapter course list: 20 rows of course markup, each
// parsed, measured, arranged and rendered into its 300 x 40 item of a
// 300 x 800 page through a memory DC, as the list box does on every repaint.
// Pictures come from a temporary program folder, so the image cache is warm
// after the first page.
#include "markup/Markup.h"
#include "markup/MarkupImageCache.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/DC.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

std::string CourseRow(const std::string& folder, int index)
{
    const std::string images = "file://" + folder + "\\images\\";
    const std::string name = "第" + std::to_string(index + 1) + "章 力与运动的关系以及牛顿三大定律的应用";
    return "<StackPanel Background='#eeeee0' Width='300' Height='40' Margin='0,0,0,0' Orientation='Vertical'>"
           "<StackPanel Background='#F5F5F5' Height='40' Width='300' Orientation='Horizontal'>"
           "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='9,0,9,0' Source='" +
           images +
           "video_ico1.png'/>"
           "<Image Width='10' Height='10' HorizontalAlignment='left' Margin='-20,10,0,0' Source='" +
           images +
           "publish_done_ico.png'/>"
           "<TextBlock FontSize='14' Width='190' Foreground='#454545' TextAlignment='Left' TextTrimming='CharacterEllipsis' "
           "VerticalAlignment='Center'>" +
           markup::MarkupEscape(name) +
           "</TextBlock>"
           "<TextBlock FontSize='14' Width='40' Foreground='#b9b9b9' Margin='0,0,0,0'TextAlignment='right'"
           "TextTrimming='CharacterEllipsis' VerticalAlignment='Center'>" +
           std::to_string(index * 5) +
           "%</TextBlock>"
           "<Image Width='20' Height='20' HorizontalAlignment='left' Margin='5,0,0,0' Source='" +
           images +
           "arr_ico1.png'/>"
           "</StackPanel><StackPanel Background='#96E700' Height='2' Width='" +
           std::to_string(index * 15) +
           "' HorizontalAlignment='left' Margin='0,-2,0,0'/>"
           "<StackPanel Background='#EBEBEB' Height='48' Width='300' Orientation='Horizontal'>"
           "<StackPanel Height='48' Width='64' Margin='15,0,0,0'><Image Width='20' Height='20' HorizontalAlignment='left' "
           "Margin='23,5,9,0' Source='" +
           images +
           "v_cut_ico1.png'/><TextBlock FontSize='12' Foreground='#444444' "
           "TextAlignment='Center'>剪裁</TextBlock></StackPanel></StackPanel></StackPanel>";
}

void WritePicture(const QString& path, QRgb colour)
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(colour);
    image.save(path);
}

void BM_CourseListPage(benchmark::State& state)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath("images");
    for (const char* name : {"video_ico1.png", "publish_done_ico.png", "arr_ico1.png", "v_cut_ico1.png"}) {
        WritePicture(folder.path() + "/images/" + name, qRgb(80, 160, 200));
    }
    std::vector<std::string> rows;
    for (int i = 0; i < 20; ++i) {
        rows.push_back(CourseRow(folder.path().toStdString(), i));
    }
    CMarkupContext context;
    CBitmap page;
    page.CreateBitmap(300, 800);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&page);
    for (auto _ : state) {
        dc.FillSolidRect(0, 0, 300, 800, RGB(255, 255, 255));
        for (int i = 0; i < 20; ++i) {
            CMarkupElement* row = markup::Parse(context, rows[static_cast<size_t>(i)]);
            const CRect item(0, i * 40, 300, i * 40 + 40);
            markup::Measure(row, item.Width(), item.Height());
            markup::Arrange(row, item);
            markup::Render(row, dc);
            markup::Release(row);
        }
        benchmark::DoNotOptimize(page.Image().constBits());
    }
    CMarkupImageCache::Instance().Clear();
}
BENCHMARK(BM_CourseListPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int qtArgc = 1;
    char name[] = "markup_page_bench";
    char* qtArgv[] = {name, nullptr};
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
