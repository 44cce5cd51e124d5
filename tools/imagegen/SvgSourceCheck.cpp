#include "tools/imagegen/SvgSourceCheck.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

namespace {

const QSet<QString>& AllowedElements()
{
    static const QSet<QString> elements = {
        "svg",      "g",       "defs", "title", "desc",           "path",           "rect", "circle", "line",
        "polyline", "polygon", "text", "tspan", "linearGradient", "radialGradient", "stop", "use",    "ellipse",
    };
    return elements;
}

const QSet<QString>& AllowedAttributes()
{
    static const QSet<QString> attributes = {
        "id",
        "xmlns",
        "xmlns:xlink",
        "version",
        "baseProfile",
        "width",
        "height",
        "viewBox",
        "x",
        "y",
        "x1",
        "y1",
        "x2",
        "y2",
        "cx",
        "cy",
        "r",
        "rx",
        "ry",
        "fx",
        "fy",
        "d",
        "points",
        "transform",
        "fill",
        "fill-opacity",
        "fill-rule",
        "stroke",
        "stroke-width",
        "stroke-linecap",
        "stroke-linejoin",
        "stroke-miterlimit",
        "stroke-opacity",
        "stroke-dasharray",
        "stroke-dashoffset",
        "opacity",
        "font-family",
        "font-size",
        "font-weight",
        "text-anchor",
        "offset",
        "stop-color",
        "stop-opacity",
        "gradientUnits",
        "gradientTransform",
        "spreadMethod",
        "xlink:href",
        "shape-rendering",
    };
    return attributes;
}

} // namespace

bool CSvgSourceCheck::IsAllowedElement(const QString& name)
{
    return AllowedElements().contains(name);
}

bool CSvgSourceCheck::IsAllowedAttribute(const QString& name)
{
    return AllowedAttributes().contains(name);
}

QString CSvgSourceCheck::Check(const QByteArray& source) const
{
    QXmlStreamReader reader(source);
    // The font family in force at each open element (inherited).
    std::vector<QString> families;
    bool sawRoot = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const QString line = QStringLiteral("line %1: ").arg(reader.lineNumber());
        if (reader.isEndElement()) {
            families.pop_back();
            continue;
        }
        if (reader.isDTD() || reader.isEntityReference() || reader.isProcessingInstruction()) {
            return line + "no DTD, entity or processing instruction";
        }
        if (!reader.isStartElement()) {
            continue;
        }
        const QString element = reader.qualifiedName().toString();
        if (!sawRoot && element != "svg") {
            return line + "the root element must be <svg>";
        }
        sawRoot = true;
        if (!IsAllowedElement(element)) {
            return line + "<" + element + "> is outside what the renderer draws";
        }
        QString family = families.empty() ? QString() : families.back();
        for (const QXmlStreamAttribute& attribute : reader.attributes()) {
            const QString name = attribute.qualifiedName().toString();
            if (!IsAllowedAttribute(name)) {
                return line + "the attribute " + name + " of <" + element + "> is outside what the renderer draws";
            }
            if (name == "font-family") {
                family = attribute.value().toString().trimmed();
                if (!m_families.contains(family)) {
                    return line + "the font family \"" + family + "\" is not installed";
                }
            }
        }
        if ((element == "text" || element == "tspan") && family.isEmpty()) {
            return line + "<" + element + "> names no font family";
        }
        families.push_back(family);
    }
    if (reader.hasError()) {
        return QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
    }
    if (!sawRoot) {
        return "no <svg> element";
    }
    return QString();
}
