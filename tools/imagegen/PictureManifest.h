#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// One picture the build writes: where, how large, in which format, drawn
// from which source with which colours replaced.
struct SPictureEntry
{
    enum class EFormat
    {
        Png,
        Jpeg
    };

    QString path; // relative to the output folder, "/"-separated, exactly as the programs open it
    int width = 0;
    int height = 0;
    EFormat format = EFormat::Png;
    int quality = 92; // JPEG only
    QString source;   // an SVG file beside the manifest
    // Colour texts of the source ("#666666") and what they become.
    std::vector<std::pair<QString, QString>> colours;
    // A picture of one colour on purpose (a plain background piece).
    bool plain = false;
};

// The list of every picture (resources/images/manifest.json):
//   {"pictures": [{"path": "Menu/menu_check.png", "size": [16, 16], "format": "png",
//                  "source": "tick.svg", "colours": {"#51ACBE": "#C8C8C8"}, "plain": false}, ...]}
// "format" is "png" (with alpha) or "jpeg" (on white, with "quality").
class CPictureManifest
{
public:
    // Reads and checks the manifest; false with a message naming the file
    // and the entry otherwise.
    bool Load(const QString& manifestPath, QString& error);

    const std::vector<SPictureEntry>& Entries() const { return m_entries; }
    // The folder the sources lie in (the manifest's own).
    const QString& SourceFolder() const { return m_sourceFolder; }
    QString SourcePath(const SPictureEntry& entry) const;

    // A relative path of safe components ending in .png or .jpg.
    static bool IsSafeOutputPath(const QString& path);

private:
    bool ReadEntry(const class QJsonObject& object, int index, const QString& manifestPath, QString& error);

    std::vector<SPictureEntry> m_entries;
    QString m_sourceFolder;
};
