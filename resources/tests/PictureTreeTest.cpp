#include "tests/support/TempTree.h"
#include "tests/support/TestProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// Lets the test print paths it compares.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << text.toStdString();
}

namespace {

const QString IMAGES = QStringLiteral(TAVRO_BIN_DIR "/images");
const std::string MANIFEST = TAVRO_SOURCE_DIR "/resources/images/manifest.json";
const std::string FIXTURE = TAVRO_SOURCE_DIR "/resources/tests/fixtures/picture-paths.txt";
// The clip editor's own pictures (those it shares with the recorder are in FIXTURE).
const std::string EDITOR_FIXTURE = TAVRO_SOURCE_DIR "/resources/tests/fixtures/trimmer-picture-paths.txt";
// The capture control's window picker.
const std::string GLIMPSE_FIXTURE = TAVRO_SOURCE_DIR "/resources/tests/fixtures/glimpse-picture-paths.txt";
// The recorder's pictures and the updater's (images/Upkeep/).
constexpr std::size_t RECORDER_PICTURES = 125;
constexpr std::size_t EDITOR_PICTURES = 64;
constexpr std::size_t GLIMPSE_PICTURES = 8;

struct SNamed
{
    std::string path;
    int width;
    int height;
};

// The pictures one list names.
std::vector<SNamed> NamedPictures(const std::string& fixture)
{
    std::vector<SNamed> named;
    std::ifstream in(fixture);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        SNamed picture;
        fields >> picture.path >> picture.width >> picture.height;
        named.push_back(picture);
    }
    return named;
}

// The pictures the programs open, as the three lists name them.
std::vector<SNamed> NamedPictures()
{
    std::vector<SNamed> named = NamedPictures(FIXTURE);
    const std::vector<SNamed> editor = NamedPictures(EDITOR_FIXTURE);
    named.insert(named.end(), editor.begin(), editor.end());
    const std::vector<SNamed> glimpse = NamedPictures(GLIMPSE_FIXTURE);
    named.insert(named.end(), glimpse.begin(), glimpse.end());
    return named;
}

struct SManifestEntry
{
    QString path;
    QString source;
    QJsonObject colours;
    bool plain = false;
};

std::vector<SManifestEntry> ManifestEntries()
{
    QFile file(QString::fromStdString(MANIFEST));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::vector<SManifestEntry> entries;
    for (const QJsonValue& value : QJsonDocument::fromJson(file.readAll()).object().value("pictures").toArray()) {
        const QJsonObject object = value.toObject();
        entries.push_back({object.value("path").toString(), object.value("source").toString(),
                           object.value("colours").toObject(), object.value("plain").toBool()});
    }
    return entries;
}

QImage Picture(const QString& path)
{
    return QImage(IMAGES + "/" + path).convertToFormat(QImage::Format_ARGB32);
}

std::set<QString> FilesUnder(const QString& folder)
{
    std::set<QString> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!info.isDir()) {
            files.insert(QDir(folder).relativeFilePath(info.filePath()));
        }
    }
    return files;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PictureTreeTest, EveryPictureTheProgramsOpenIsThereCaseExactWithItsSize)
{
    ASSERT_EQ(NamedPictures(FIXTURE).size(), RECORDER_PICTURES);
    ASSERT_EQ(NamedPictures(EDITOR_FIXTURE).size(), EDITOR_PICTURES);
    ASSERT_EQ(NamedPictures(GLIMPSE_FIXTURE).size(), GLIMPSE_PICTURES);
    const std::vector<SNamed> named = NamedPictures();
    for (const SNamed& picture : named) {
        SCOPED_TRACE(picture.path);
        // Every component as spelled, from a listing of its folder (no
        // case-folding lookup involved).
        const QStringList parts = QString::fromStdString(picture.path).split('/');
        QString folder = IMAGES;
        for (const QString& part : parts) {
            ASSERT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).contains(part))
                << part.toStdString();
            folder += "/" + part;
        }
        QImageReader reader(folder);
        EXPECT_EQ(reader.size(), QSize(picture.width, picture.height));
        const bool jpeg = picture.path.ends_with(".jpg");
        EXPECT_EQ(reader.format(), jpeg ? QByteArray("jpeg") : QByteArray("png"));
        if (!jpeg) {
            EXPECT_TRUE(reader.read().hasAlphaChannel()) << "PNG pictures carry alpha";
        }
    }
}

TEST(PictureTreeTest, TheTreeHoldsTheManifestsPicturesAndNothingElse)
{
    std::set<QString> listed;
    for (const SManifestEntry& entry : ManifestEntries()) {
        listed.insert(entry.path);
    }
    std::set<QString> named;
    for (const SNamed& picture : NamedPictures()) {
        named.insert(QString::fromStdString(picture.path));
    }
    EXPECT_EQ(listed, named) << "the manifest draws exactly the pictures the programs open";
    EXPECT_EQ(FilesUnder(IMAGES), listed);
}

TEST(PictureTreeTest, NoPictureIsBlankAndOnlyPlainOnesAreOfOneColour)
{
    for (const SManifestEntry& entry : ManifestEntries()) {
        SCOPED_TRACE(entry.path.toStdString());
        const QImage image = Picture(entry.path);
        ASSERT_FALSE(image.isNull());
        QSet<QRgb> colours;
        bool opaque = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                colours.insert(pixel);
                opaque = opaque || qAlpha(pixel) == 255;
            }
        }
        EXPECT_TRUE(opaque) << "no opaque pixel";
        EXPECT_EQ(colours.size() == 1, entry.plain) << colours.size() << " colours";
    }
}

TEST(PictureTreeTest, TheVariantsOfOneLookDiffer)
{
    // Pictures of one source with different colours, and looks that come in pairs.
    std::map<QString, std::vector<SManifestEntry>> bySource;
    for (const SManifestEntry& entry : ManifestEntries()) {
        bySource[entry.source].push_back(entry);
    }
    std::vector<std::pair<QString, QString>> pairs = {
        {"chkbx_sel.png", "chkbx_unsel.png"}, {"shut_ico1.png", "shut_ico2.png"}, {"arr_ico1.png", "arr_ico3.png"}};
    for (const auto& [source, entries] : bySource) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                if (entries[i].colours != entries[j].colours) {
                    pairs.emplace_back(entries[i].path, entries[j].path);
                }
            }
        }
    }
    for (int i = 1; i <= 4; ++i) {
        for (int j = i + 1; j <= 4; ++j) {
            pairs.emplace_back(QStringLiteral("nav_%1.png").arg(i), QStringLiteral("nav_%1.png").arg(j));
        }
    }
    EXPECT_GT(pairs.size(), 60u);
    for (const auto& [first, second] : pairs) {
        EXPECT_NE(Picture(first), Picture(second)) << first.toStdString() << " and " << second.toStdString();
    }
}

TEST(PictureTreeTest, RoundPicturesAreTransparentOutsideTheirCircleAndTheBubbleAroundItsPointer)
{
    struct SRound
    {
        const char* path;
        double radius;
    };
    for (const SRound& round : {SRound{"start.png", 48}, SRound{"splash.png", 80}}) {
        SCOPED_TRACE(round.path);
        const QImage image = Picture(round.path);
        const double centre = image.width() / 2.0;
        int outside = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > round.radius + 0.75) {
                    ++outside;
                    EXPECT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
                }
            }
        }
        EXPECT_GT(outside, image.width() * image.height() / 6);
    }
    EXPECT_EQ(qAlpha(Picture("start.png").pixel(48, 2)), 255) << "the record button's disc fills its circle";

    const QImage bubble = Picture("tooltip_bk.png");
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < bubble.width(); ++x) {
            if (x < 53 || x > 73) {
                EXPECT_EQ(qAlpha(bubble.pixel(x, y)), 0) << x << "," << y;
            }
        }
    }
    EXPECT_GT(qAlpha(bubble.pixel(63, 1)), 0) << "the pointer's tip";
    EXPECT_EQ(bubble.pixel(63, 5), qRgb(255, 255, 255)) << "the pointer is filled";
    EXPECT_EQ(bubble.pixel(63, 20), qRgb(255, 255, 255)) << "the body";
    EXPECT_EQ(qAlpha(bubble.pixel(30, 7)), 255) << "the body starts on row 7";
}

TEST(PictureTreeTest, RendersOfTheManifestAreByteIdenticalToEachOtherAndToTheBuilds)
{
    CTempTree tree;
    for (const char* out : {"first", "second"}) {
        std::string output;
        ASSERT_EQ(RunProgram({IMAGEGEN_PROGRAM, "--manifest", MANIFEST, "--out", tree.PathOf(out)}, &output), 0)
            << output;
    }
    const QString first = QString::fromStdString(tree.PathOf("first"));
    const QString second = QString::fromStdString(tree.PathOf("second"));
    const std::set<QString> files = FilesUnder(first);
    ASSERT_EQ(files.size(), RECORDER_PICTURES + EDITOR_PICTURES + GLIMPSE_PICTURES);
    EXPECT_EQ(FilesUnder(second), files);
    for (const QString& file : files) {
        const QByteArray bytes = Bytes(first + "/" + file);
        EXPECT_EQ(bytes, Bytes(second + "/" + file)) << file.toStdString();
        EXPECT_EQ(bytes, Bytes(IMAGES + "/" + file)) << file.toStdString();
    }
}

} // namespace
