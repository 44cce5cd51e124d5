// TextBlock layout: the inlines as one QTextLayout per forced line, with a
// character format per run; wrapping at the box width and an ellipsis for
// lines that overflow it.
#include "markup/MarkupContext.h"
#include "markup/MarkupElement.h"

#include "framework/gfx/FontMapper.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr qreal UNBOUNDED_LINE = 1e6;
const QString ELLIPSIS = QStringLiteral("\u2026");

qreal LayOutLines(QTextLayout& layout, qreal width, qreal top)
{
    layout.beginLayout();
    qreal y = top;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

QFont CMarkupElement::BlockFont() const
{
    QFont font = m_context ? m_context->DefaultFont() : CFontMapper::MakeFont("Microsoft YaHei", 12);
    if (m_fontFamily) {
        font.setFamily(QString::fromStdString(CFontMapper::MapFace(*m_fontFamily)));
    }
    if (m_fontSize) {
        font.setPixelSize(*m_fontSize);
    }
    if (m_fontWeight) {
        font.setWeight(static_cast<QFont::Weight>(*m_fontWeight));
    }
    return font;
}

QFont CMarkupElement::InlineFont(const SMarkupInline& piece) const
{
    QFont font = BlockFont();
    if (piece.fontFamily) {
        font.setFamily(QString::fromStdString(CFontMapper::MapFace(*piece.fontFamily)));
    }
    if (piece.fontSize) {
        font.setPixelSize(std::max(1, *piece.fontSize));
    }
    if (piece.fontWeight) {
        font.setWeight(static_cast<QFont::Weight>(*piece.fontWeight));
    }
    return font;
}

QSize CMarkupElement::LayoutText(int width)
{
    m_textLines.clear();
    m_shapedLines.clear();
    m_shaped = false;
    m_textLayoutWidth = width;
    std::vector<const SMarkupInline*> line;
    for (const SMarkupInline& piece : m_inlines) {
        if (piece.lineBreak) {
            BuildLine(line, width);
            line.clear();
        } else {
            line.push_back(&piece);
        }
    }
    BuildLine(line, width);

    qreal widest = 0;
    qreal bottom = 0;
    for (const auto& layout : m_textLines) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine textLine = layout->lineAt(i);
            widest = std::max(widest, textLine.naturalTextWidth());
            bottom = std::max(bottom, textLine.position().y() + textLine.height());
        }
    }
    return QSize(static_cast<int>(std::ceil(widest - 0.01)), static_cast<int>(std::ceil(bottom - 0.01)));
}

void CMarkupElement::BuildLine(const std::vector<const SMarkupInline*>& pieces, int width)
{
    const QColor blockColour = m_foreground.value_or(QColor(Qt::black));
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const SMarkupInline* piece : pieces) {
        const QString part = QString::fromUtf8(piece->text.data(), static_cast<qsizetype>(piece->text.size()));
        QTextLayout::FormatRange range;
        range.start = static_cast<int>(text.size());
        range.length = static_cast<int>(part.size());
        range.format.setFont(InlineFont(*piece));
        range.format.setForeground(piece->foreground.value_or(blockColour));
        text += part;
        if (range.length > 0) {
            formats.push_back(range);
        }
    }
    // An empty line keeps the height of the block's font.
    if (formats.isEmpty()) {
        QTextLayout::FormatRange range;
        range.start = 0;
        range.length = 0;
        range.format.setFont(pieces.empty() ? BlockFont() : InlineFont(*pieces.back()));
        formats.push_back(range);
    }

    const bool bounded = width < markup::INFINITE_SIZE;
    const qreal lineWidth = (m_wrapping && bounded) ? qreal(width) : UNBOUNDED_LINE;
    const qreal top = m_textLines.empty() ? 0.0 : [this] {
        const QTextLayout& last = *m_textLines.back();
        const QTextLine l = last.lineAt(last.lineCount() - 1);
        return l.position().y() + l.height();
    }();

    auto layout = std::make_unique<QTextLayout>(text, formats.front().format.font());
    QTextOption option;
    option.setWrapMode(m_wrapping ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(formats);
    LayOutLines(*layout, lineWidth, top);

    // An ellipsis in place of what does not fit, cut between characters and
    // across runs; the ellipsis takes the format of the last character kept.
    if (m_trimming && !m_wrapping && bounded && layout->lineCount() == 1 &&
        layout->lineAt(0).naturalTextWidth() > width + 0.01) {
        const QTextLine full = layout->lineAt(0);
        int cut = full.xToCursor(width, QTextLine::CursorBetweenCharacters);
        const auto formatAt = [&formats](int position) {
            for (const QTextLayout::FormatRange& range : formats) {
                if (position >= range.start && position < range.start + range.length) {
                    return range.format;
                }
            }
            return formats.front().format;
        };
        while (cut > 0) {
            const QFontMetricsF metrics(formatAt(cut - 1).font());
            if (full.cursorToX(cut) + metrics.horizontalAdvance(ELLIPSIS) <= width + 0.01) {
                break;
            }
            cut = layout->previousCursorPosition(cut);
        }
        QList<QTextLayout::FormatRange> kept;
        for (QTextLayout::FormatRange range : formats) {
            if (range.start < cut) {
                range.length = std::min(range.length, cut - range.start);
                kept.push_back(range);
            }
        }
        QTextLayout::FormatRange ellipsis;
        ellipsis.start = cut;
        ellipsis.length = static_cast<int>(ELLIPSIS.size());
        ellipsis.format = formatAt(std::max(0, cut - 1));
        kept.push_back(ellipsis);
        layout = std::make_unique<QTextLayout>(text.left(cut) + ELLIPSIS, kept.front().format.font());
        layout->setTextOption(option);
        layout->setFormats(kept);
        LayOutLines(*layout, lineWidth, top);
    }
    m_textLines.push_back(std::move(layout));
}

void CMarkupElement::ShapeTextLines() const
{
    m_shapedLines.clear();
    for (const auto& layout : m_textLines) {
        const QList<QTextLayout::FormatRange> formats = layout->formats();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            SShapedLine shaped;
            shaped.naturalWidth = line.naturalTextWidth();
            const int lineEnd = line.textStart() + line.textLength();
            for (const QTextLayout::FormatRange& range : formats) {
                const int from = std::max(range.start, line.textStart());
                const int to = std::min(range.start + range.length, lineEnd);
                if (from >= to) {
                    continue;
                }
                const QColor colour = range.format.foreground().color();
                for (const QGlyphRun& glyphs : line.glyphRuns(from, to - from)) {
                    shaped.runs.push_back(SShapedRun{glyphs, colour});
                }
            }
            if (!shaped.runs.empty()) {
                m_shapedLines.push_back(std::move(shaped));
            }
        }
    }
    // The box each line's glyphs cover, relative to the element.
    for (SShapedLine& line : m_shapedLines) {
        for (const SShapedRun& run : line.runs) {
            line.ink = line.ink.united(run.glyphs.boundingRect());
        }
    }
    m_shaped = true;
}

qreal CMarkupElement::LineOffset(qreal naturalWidth) const
{
    const qreal spare = m_bounds.width() - naturalWidth;
    if (m_textAlignment == markup::EAlignment::Center) {
        return spare / 2;
    }
    if (m_textAlignment == markup::EAlignment::End) {
        return spare;
    }
    return 0;
}

void CMarkupElement::RenderText(QPainter& painter) const
{
    if (!m_shaped) {
        ShapeTextLines();
    }
    if (m_shapedLines.empty()) {
        return;
    }
    // The clip is needed only when some glyph reaches out of the box.
    const QRectF box(0, 0, m_bounds.width(), m_bounds.height());
    bool clip = false;
    for (const SShapedLine& line : m_shapedLines) {
        clip = clip || !box.contains(line.ink.translated(LineOffset(line.naturalWidth), 0));
    }
    if (clip) {
        painter.save();
        painter.setClipRect(m_bounds, Qt::IntersectClip);
    }
    const QPen pen = painter.pen();
    for (const SShapedLine& line : m_shapedLines) {
        const QPointF origin(m_bounds.x() + LineOffset(line.naturalWidth), m_bounds.y());
        for (const SShapedRun& run : line.runs) {
            painter.setPen(run.colour);
            painter.drawGlyphRun(origin, run.glyphs);
        }
    }
    if (clip) {
        painter.restore();
        return;
    }
    painter.setPen(pen);
}

std::vector<std::string> CMarkupElement::LaidOutLines() const
{
    std::vector<std::string> lines;
    for (const auto& layout : m_textLines) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.push_back(layout->text().mid(line.textStart(), line.textLength()).toStdString());
        }
    }
    return lines;
}

double CMarkupElement::LaidOutWidth() const
{
    qreal widest = 0;
    for (const auto& layout : m_textLines) {
        for (int i = 0; i < layout->lineCount(); ++i) {
            widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
        }
    }
    return widest;
}
