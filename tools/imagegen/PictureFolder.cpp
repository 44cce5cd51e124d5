#include "tools/imagegen/PictureFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImageWriter>

bool CPictureFolder::HoldsOnlyPictures(QString& error) const
{
    QDirIterator it(m_folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        const bool picture = info.isFile() && (info.suffix() == "png" || info.suffix() == "jpg");
        if (info.isSymLink() || (!info.isDir() && !picture)) {
            error = info.filePath() + ": the output folder holds something other than pictures; it is left alone";
            return false;
        }
    }
    return true;
}

bool CPictureFolder::Write(const SRenderedPicture& picture, const QString& path, QString& error)
{
    const bool jpeg = picture.entry->format == SPictureEntry::EFormat::Jpeg;
    QImageWriter writer(path, jpeg ? "jpeg" : "png");
    if (jpeg) {
        writer.setQuality(picture.entry->quality);
    }
    if (!writer.write(picture.image)) {
        error = path + ": cannot be written (" + writer.errorString() + ")";
        return false;
    }
    return true;
}

bool CPictureFolder::Replace(const std::vector<SRenderedPicture>& pictures, QString& error) const
{
    QDir folder(m_folder);
    const QFileInfo info(m_folder);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        error = m_folder + ": not a folder";
        return false;
    }
    if (info.exists()) {
        if (!HoldsOnlyPictures(error)) {
            return false;
        }
        if (!folder.removeRecursively()) {
            error = m_folder + ": the old pictures cannot be removed";
            return false;
        }
    }
    for (const SRenderedPicture& picture : pictures) {
        const QString path = folder.filePath(picture.entry->path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            error = path + ": its folder cannot be made";
            return false;
        }
        if (!Write(picture, path, error)) {
            return false;
        }
    }
    return true;
}
