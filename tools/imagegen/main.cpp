// imagegen: renders the programs' pictures from their SVG sources at build
// time.
//
//   imagegen --manifest FILE --out FOLDER [--contact-sheet FILE]
//
// Every picture of the manifest is drawn from its source (with the colours
// the entry replaces) and checked; only when all of them are good is the
// output folder laid out anew with them. Exit status 0 when every picture is
// written, 1 with a message naming the file otherwise, 2 for a wrong command
// line.
#include "tools/imagegen/ContactSheet.h"
#include "tools/imagegen/PictureFolder.h"
#include "tools/imagegen/PictureManifest.h"
#include "tools/imagegen/PictureRenderer.h"
#include "tools/imagegen/SvgSourceCheck.h"

#include <QFontDatabase>
#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct SOptions
{
    QString manifest;
    QString out;
    QString contactSheet;
};

bool ParseOptions(int argc, char** argv, SOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const QString value = QString::fromLocal8Bit(argv[++i]);
        if (name == "--manifest") {
            options.manifest = value;
        } else if (name == "--out") {
            options.out = value;
        } else if (name == "--contact-sheet") {
            options.contactSheet = value;
        } else {
            return false;
        }
    }
    return !options.manifest.isEmpty() && !options.out.isEmpty();
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "imagegen: %s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    SOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: imagegen --manifest FILE --out FOLDER [--contact-sheet FILE]\n");
        return 2;
    }
    // A build machine has no display: draw off-screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    CPictureManifest manifest;
    QString error;
    if (!manifest.Load(options.manifest, error)) {
        return Fail(error);
    }
    const QStringList installed = QFontDatabase::families();
    const CSvgSourceCheck check(QSet<QString>(installed.begin(), installed.end()));
    const CPictureRenderer renderer(check);
    std::vector<SRenderedPicture> pictures;
    for (const SPictureEntry& entry : manifest.Entries()) {
        SRenderedPicture picture{&entry, renderer.Render(entry, manifest.SourcePath(entry), error)};
        if (picture.image.isNull()) {
            return Fail(error);
        }
        pictures.push_back(picture);
    }
    if (!CPictureFolder(options.out).Replace(pictures, error)) {
        return Fail(error);
    }
    if (!options.contactSheet.isEmpty() && !CContactSheet::Write(pictures, options.contactSheet, error)) {
        return Fail(error);
    }
    return 0;
}
