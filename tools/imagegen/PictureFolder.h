#pragma once

#include "tools/imagegen/PictureManifest.h"

#include <QImage>
#include <QString>

#include <vector>

// One rendered picture and the manifest entry it is for.
struct SRenderedPicture
{
    const SPictureEntry* entry = nullptr;
    QImage image;
};

// The output folder, laid out anew by every render so that no picture taken
// out of the manifest lingers. It may hold only pictures: a folder with
// anything else in it (or a symbolic link) is refused, never emptied.
class CPictureFolder
{
public:
    explicit CPictureFolder(QString folder) : m_folder(std::move(folder)) {}

    bool Replace(const std::vector<SRenderedPicture>& pictures, QString& error) const;

    // PNG with alpha, or JPEG at the entry's quality; the same image always
    // gives the same bytes.
    static bool Write(const SRenderedPicture& picture, const QString& path, QString& error);

private:
    bool HoldsOnlyPictures(QString& error) const;

    QString m_folder;
};
