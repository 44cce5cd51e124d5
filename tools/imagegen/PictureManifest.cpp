#include "tools/imagegen/PictureManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

constexpr int MAX_SIDE_PX = 4096;

bool IsColourText(const QString& text)
{
    static const QRegularExpression colour(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    return colour.match(text).hasMatch();
}

} // namespace

bool CPictureManifest::IsSafeOutputPath(const QString& path)
{
    if (path.isEmpty() || path.startsWith('/') || path.contains('\\')) {
        return false;
    }
    const QStringList parts = path.split('/');
    for (const QString& part : parts) {
        if (part.isEmpty() || part == "." || part == "..") {
            return false;
        }
        for (const QChar c : part) {
            if (c.unicode() < 0x20) {
                return false;
            }
        }
    }
    return path.endsWith(".png") || path.endsWith(".jpg");
}

QString CPictureManifest::SourcePath(const SPictureEntry& entry) const
{
    return QDir(m_sourceFolder).filePath(entry.source);
}

bool CPictureManifest::ReadEntry(const QJsonObject& object, int index, const QString& manifestPath, QString& error)
{
    SPictureEntry entry;
    entry.path = object.value("path").toString();
    const QString where = QStringLiteral("%1: picture %2 (\"%3\")").arg(manifestPath).arg(index).arg(entry.path);
    if (!IsSafeOutputPath(entry.path)) {
        error = where + ": the path must be relative, of plain components, ending in .png or .jpg";
        return false;
    }
    const QJsonArray size = object.value("size").toArray();
    entry.width = size.size() == 2 ? size.at(0).toInt() : 0;
    entry.height = size.size() == 2 ? size.at(1).toInt() : 0;
    if (entry.width <= 0 || entry.height <= 0 || entry.width > MAX_SIDE_PX || entry.height > MAX_SIDE_PX) {
        error = where + ": \"size\" must be [width, height] in pixels";
        return false;
    }
    const QString format = object.value("format").toString();
    if (format == "png" && entry.path.endsWith(".png")) {
        entry.format = SPictureEntry::EFormat::Png;
    } else if (format == "jpeg" && entry.path.endsWith(".jpg")) {
        entry.format = SPictureEntry::EFormat::Jpeg;
        entry.quality = object.value("quality").toInt(92);
        if (entry.quality < 1 || entry.quality > 100) {
            error = where + ": \"quality\" must be 1 to 100";
            return false;
        }
    } else {
        error = where + ": \"format\" must be \"png\" for .png or \"jpeg\" for .jpg";
        return false;
    }
    entry.source = object.value("source").toString();
    if (!entry.source.endsWith(".svg") || entry.source.contains('/') || entry.source.startsWith('.')) {
        error = where + ": \"source\" must name an .svg file beside the manifest";
        return false;
    }
    const QJsonObject colours = object.value("colours").toObject();
    for (auto it = colours.begin(); it != colours.end(); ++it) {
        const QString to = it.value().toString();
        if (!IsColourText(it.key()) || !IsColourText(to)) {
            error = where + ": colours are replaced as \"#RRGGBB\": \"#RRGGBB\"";
            return false;
        }
        entry.colours.emplace_back(it.key(), to);
    }
    entry.plain = object.value("plain").toBool(false);
    m_entries.push_back(entry);
    return true;
}

bool CPictureManifest::Load(const QString& manifestPath, QString& error)
{
    m_entries.clear();
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly)) {
        error = manifestPath + ": cannot be read";
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (document.isNull()) {
        error = QStringLiteral("%1: not JSON (%2 at byte %3)")
                    .arg(manifestPath, parseError.errorString())
                    .arg(parseError.offset);
        return false;
    }
    const QJsonArray pictures = document.object().value("pictures").toArray();
    if (pictures.isEmpty()) {
        error = manifestPath + ": no \"pictures\"";
        return false;
    }
    m_sourceFolder = QFileInfo(manifestPath).absolutePath();
    QSet<QString> seen;
    for (int i = 0; i < pictures.size(); ++i) {
        if (!ReadEntry(pictures.at(i).toObject(), i, manifestPath, error)) {
            return false;
        }
        const QString& path = m_entries.back().path;
        // Paths are compared ignoring case too: two pictures that differ only
        // in case could not both live on a case-insensitive file system.
        if (seen.contains(path.toLower())) {
            error = QStringLiteral("%1: picture %2 (\"%3\"): listed twice").arg(manifestPath).arg(i).arg(path);
            return false;
        }
        seen.insert(path.toLower());
    }
    return true;
}
