#pragma once

#include "markup/MarkupValues.h"

#include <QFont>
#include <QGlyphRun>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CMarkupContext;
class QImage;
class QPainter;
class QTextLayout;

enum class EMarkupKind
{
    Border,
    StackPanel,
    Grid,
    Canvas,
    TextBlock,
    Image,
    Rectangle,
    Line
};

// One piece of TextBlock content: a run of text (with its own overrides of
// the block's text properties) or a forced line break.
struct SMarkupInline
{
    bool lineBreak = false;
    bool verbatim = false; // from a Text attribute or setter: blanks kept
    std::string text;
    std::optional<QColor> foreground;
    std::optional<int> fontSize;
    std::optional<int> fontWeight;
    std::optional<std::string> fontFamily;
};

// An element of a parsed markup tree. The root carries the reference count;
// a parent owns its visual children. Layout follows the usual framework-element
// rules in integer pixels: Measure gives the desired size (margin included),
// Arrange places the element in a slot (margin excluded), Render paints the
// arranged tree depth-first in document order.
class CMarkupElement
{
public:
    using SBrush = markup::SBrush;
    using STrack = markup::STrack;
    using SThickness = markup::SThickness;
    using EAlignment = markup::EAlignment;

    CMarkupElement(EMarkupKind kind, const CMarkupContext* context);
    ~CMarkupElement();
    CMarkupElement(const CMarkupElement&) = delete;
    CMarkupElement& operator=(const CMarkupElement&) = delete;

    static std::optional<EMarkupKind> KindFromName(std::string_view name);
    static const char* KindName(EMarkupKind kind);
    // Elements alive in the process (the tests check that trees are freed).
    static int LiveCount();

    void AddRef() { ++m_references; }
    int References() const { return m_references; }
    // Drops one reference; the tree is deleted with the last one.
    void Release();

    // A number that changes with every change of the tree below this root,
    // and that no other tree of the process ever had: pixels drawn from the
    // tree at one revision are right while the revision stays.
    std::uint64_t Revision() const { return m_revision; }

    EMarkupKind Kind() const { return m_kind; }
    CMarkupElement* Parent() const { return m_parent; }
    // Takes ownership. Only panels take several children, a border one.
    bool AppendChild(std::unique_ptr<CMarkupElement> child);
    bool AcceptsChild() const;
    int ChildCount() const { return static_cast<int>(m_children.size()); }
    CMarkupElement* Child(int index) const;

    // Sets an attribute from its markup text; false when the attribute is
    // unknown for this element or the value does not convert (nothing changes).
    bool SetAttribute(std::string_view name, std::string_view value);
    // Targets of property elements (Border.Background, Rectangle.Fill,
    // Grid.RowDefinitions, Grid.ColumnDefinitions); null when the element has none of that name.
    SBrush* BrushProperty(std::string_view property);
    std::vector<STrack>* TrackProperty(std::string_view property);

    // TextBlock content.
    void AppendInline(SMarkupInline piece);
    // Text inside the open Run (the last piece).
    void AppendToLastInline(std::string_view text);
    // Collapses blank runs of the content to one blank, trimmed at the ends
    // of the block and around line breaks.
    void CollapseContentWhitespace();
    std::string PlainText() const;
    // The text of each laid-out line (after wrapping and ellipsis) and the
    // widest line's width, from the last layout.
    std::vector<std::string> LaidOutLines() const;
    double LaidOutWidth() const;

    // Property setters; the next Measure and Arrange lay the tree out again.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetText(std::string_view utf8);
    void SetSource(std::string_view source);
    void SetBackground(const QColor& colour);
    void SetForeground(const QColor& colour);

    QSize Measure(QSize available);
    void Arrange(const QRect& finalRect);
    void Render(QPainter& painter);

    QSize DesiredSize() const { return m_desired; }
    QRect Bounds() const { return m_bounds; }
    bool ClipsToBounds() const { return m_clips; }
    QRect ClipRect() const { return m_clipRect; }
    // The rectangle last given to Arrange.
    QRect ArrangedSlot() const { return m_slot; }

    // An indented dump of the tree: kinds, key properties and (with
    // withBounds) the arranged rectangles of the elements that are not text.
    std::string Dump(bool withBounds) const;

private:
    // Marks this element and its ancestors as needing a new Measure.
    void InvalidateMeasure();
    QSize MeasureOverride(QSize available);
    void ArrangeOverride(const QRect& box);
    QSize MeasureStack(QSize available);
    void ArrangeStack(const QRect& box);
    QSize MeasureGrid(QSize available);
    void ArrangeGrid(const QRect& box);
    QSize MeasureImage(QSize available);
    QSize MeasureLine() const;
    void RenderSelf(QPainter& painter);
    void RenderBorder(QPainter& painter) const;
    void RenderImage(QPainter& painter) const;
    void RenderText(QPainter& painter) const;
    void RenderShape(QPainter& painter) const;

    // Text layout (TextBlock).
    QFont BlockFont() const;
    QFont InlineFont(const SMarkupInline& piece) const;
    QSize LayoutText(int width);
    void BuildLine(const std::vector<const SMarkupInline*>& pieces, int width);
    // The glyphs of the laid-out lines with their colours, made once per layout.
    void ShapeTextLines() const;
    // How far a line of that width moves right for the text alignment.
    qreal LineOffset(qreal naturalWidth) const;
    const QImage* LoadedImage();

    void DumpInto(std::string& out, int depth, bool withBounds) const;
    bool IsText() const { return m_kind == EMarkupKind::TextBlock; }

    EMarkupKind m_kind;
    const CMarkupContext* m_context;
    CMarkupElement* m_parent = nullptr;
    std::vector<std::unique_ptr<CMarkupElement>> m_children;
    int m_references = 0;
    std::uint64_t m_revision;

    // Framework-element properties.
    int m_width = -1;
    int m_height = -1;
    SThickness m_margin;
    EAlignment m_hAlign = EAlignment::Stretch;
    EAlignment m_vAlign = EAlignment::Stretch;
    int m_gridRow = 0;
    int m_gridColumn = 0;
    int m_canvasLeft = 0;
    int m_canvasTop = 0;

    // Panels, borders and shapes.
    bool m_horizontal = false;
    SBrush m_background;
    SBrush m_borderBrush;
    SThickness m_borderThickness;
    SThickness m_padding;
    int m_cornerRadius = 0;
    std::vector<STrack> m_rows;
    std::vector<STrack> m_columns;
    SBrush m_fill;
    std::optional<QColor> m_stroke;
    int m_strokeThickness = 1;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;

    // Text.
    std::vector<SMarkupInline> m_inlines;
    std::optional<QColor> m_foreground;
    std::optional<std::string> m_fontFamily;
    std::optional<int> m_fontSize;
    std::optional<int> m_fontWeight;
    EAlignment m_textAlignment = EAlignment::Start;
    bool m_trimming = false;
    bool m_wrapping = false;
    std::vector<std::unique_ptr<QTextLayout>> m_textLines;
    int m_textLayoutWidth = -1;
    // What painting a laid-out line needs, so a repaint only draws glyphs
    // instead of resolving fonts and formats again: each line's width (for
    // the alignment) and its glyph runs, one per font and colour. Made on the
    // first paint after a layout and dropped by the next layout.
    struct SShapedRun
    {
        QGlyphRun glyphs;
        QColor colour;
    };
    struct SShapedLine
    {
        qreal naturalWidth = 0;
        QRectF ink; // what the glyphs cover, relative to the element
        std::vector<SShapedRun> runs;
    };
    mutable std::vector<SShapedLine> m_shapedLines;
    mutable bool m_shaped = false;

    // Image.
    std::string m_source;
    enum class EStretch
    {
        None,
        Fill,
        Uniform,
        UniformToFill
    } m_stretch = EStretch::Uniform;
    const QImage* m_image = nullptr;
    bool m_imageLooked = false;

    // Layout results (absolute coordinates of the surface the root is arranged on).
    QSize m_desired;
    // The available size of the last Measure; a Measure with the same size
    // and no change since (every mutator clears m_measured up the tree)
    // gives m_desired again without laying anything out.
    QSize m_measuredFor;
    bool m_measured = false;
    // Arranged in m_slot with the current measure; cleared with m_measured
    // and by every new measure.
    bool m_arranged = false;
    QSize m_unclipped;
    QRect m_bounds;
    QRect m_slot;
    QRect m_clipRect;
    bool m_clips = false;
    std::vector<int> m_rowSizes;
    std::vector<int> m_columnSizes;
};
