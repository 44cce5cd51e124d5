#pragma once

#include "tools/imagegen/PictureManifest.h"
#include "tools/imagegen/SvgSourceCheck.h"

#include <QImage>
#include <QString>

// Draws one picture of the manifest from its source: the source text with
// the entry's colours replaced, checked, loaded by QtSvg and rendered at its
// own size, which must be the entry's. The same source and entry always give
// the same pixels.
class CPictureRenderer
{
public:
    explicit CPictureRenderer(const CSvgSourceCheck& check) : m_check(check) {}

    // The picture, or a null image with the error set (naming the source).
    QImage Render(const SPictureEntry& entry, const QString& sourcePath, QString& error) const;

    // The source text with every "from" colour replaced (case ignored); an
    // error when a colour to replace does not occur in it.
    static QByteArray ReplaceColours(const QByteArray& source, const SPictureEntry& entry, QString& error);

private:
    const CSvgSourceCheck& m_check;
};
