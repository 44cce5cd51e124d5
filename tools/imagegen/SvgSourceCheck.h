#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

// Checks an SVG source before it is rendered. QtSvg renders SVG Tiny 1.2 and
// drops what lies outside it (filters, masks, clip paths) without a word, so
// a source may use only the elements and attributes on an allow-list; every
// font family it names must be installed, and every text must name one (the
// default font would differ between machines).
class CSvgSourceCheck
{
public:
    explicit CSvgSourceCheck(QSet<QString> installedFamilies) : m_families(std::move(installedFamilies)) {}

    // An empty text when the source may be rendered; otherwise what is wrong
    // (with the line), for a message that also names the file.
    QString Check(const QByteArray& source) const;

    static bool IsAllowedElement(const QString& name);
    static bool IsAllowedAttribute(const QString& name);

private:
    QSet<QString> m_families;
};
