// Measure and arrange: the framework-element layout rules in integer pixels.
#include "markup/MarkupElement.h"

#include <QImage>

#include <algorithm>
#include <cmath>

using markup::AddSizes;
using markup::ClampSize;
using markup::EAlignment;
using markup::INFINITE_SIZE;
using markup::ShrinkSize;
using markup::STrack;

namespace {

int AlignmentOffset(EAlignment alignment, int slot, int size)
{
    if (alignment == EAlignment::Stretch && size > slot) {
        alignment = EAlignment::Start;
    }
    switch (alignment) {
    case EAlignment::Center:
    case EAlignment::Stretch:
        return (slot - size) / 2;
    case EAlignment::End:
        return slot - size;
    case EAlignment::Start:
        return 0;
    }
    return 0;
}

int ClampIndex(int index, size_t count)
{
    if (count == 0 || index < 0) {
        return 0;
    }
    return std::min(index, static_cast<int>(count) - 1);
}

// Track sizes along one axis of a grid: pixel tracks keep their size, auto
// tracks the largest desired size of their children, star tracks share what
// is left of the given space by weight but never get less than their
// children want (or act as auto when the space is unbounded).
std::vector<int> ResolveTracks(const std::vector<STrack>& tracks, const std::vector<int>& contentSizes, int space)
{
    std::vector<int> sizes(tracks.size(), 0);
    std::vector<size_t> stars;
    int used = 0;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].unit == STrack::EUnit::Pixel) {
            sizes[i] = static_cast<int>(tracks[i].value);
        } else if (tracks[i].unit == STrack::EUnit::Auto || space >= INFINITE_SIZE) {
            sizes[i] = contentSizes[i];
        } else {
            stars.push_back(i);
            continue;
        }
        used += sizes[i];
    }
    int remaining = std::max(0, space - used);
    // Stars whose share is below their content take their content and leave the rest to the others.
    bool changed = true;
    while (changed && !stars.empty()) {
        changed = false;
        double weight = 0.0;
        for (const size_t i : stars) {
            weight += tracks[i].value;
        }
        for (auto it = stars.begin(); it != stars.end(); ++it) {
            const double share = weight > 0 ? remaining * tracks[*it].value / weight : 0.0;
            if (share < contentSizes[*it]) {
                sizes[*it] = contentSizes[*it];
                remaining = std::max(0, remaining - sizes[*it]);
                stars.erase(it);
                changed = true;
                break;
            }
        }
    }
    if (!stars.empty()) {
        // Whole pixels; the last star track takes the rounding rest.
        double weight = 0.0;
        for (const size_t i : stars) {
            weight += tracks[i].value;
        }
        int given = 0;
        for (const size_t i : stars) {
            sizes[i] = weight > 0 ? static_cast<int>(std::floor(remaining * tracks[i].value / weight)) : 0;
            given += sizes[i];
        }
        sizes[stars.back()] += remaining - given;
    }
    return sizes;
}

std::vector<STrack> TracksOrDefault(const std::vector<STrack>& tracks)
{
    return tracks.empty() ? std::vector<STrack>{STrack{}} : tracks;
}

int Sum(const std::vector<int>& values, size_t upTo)
{
    int total = 0;
    for (size_t i = 0; i < upTo && i < values.size(); ++i) {
        total += values[i];
    }
    return total;
}

} // namespace

QSize CMarkupElement::Measure(QSize available)
{
    if (m_measured && available == m_measuredFor) {
        return m_desired;
    }
    const int availableW = std::clamp(available.width(), 0, INFINITE_SIZE);
    const int availableH = std::clamp(available.height(), 0, INFINITE_SIZE);
    int innerW = ShrinkSize(availableW, m_margin.Horizontal());
    int innerH = ShrinkSize(availableH, m_margin.Vertical());
    if (m_width >= 0) {
        innerW = m_width;
    }
    if (m_height >= 0) {
        innerH = m_height;
    }

    QSize content = MeasureOverride(QSize(innerW, innerH));
    int w = std::clamp(content.width(), 0, markup::SIZE_LIMIT);
    int h = std::clamp(content.height(), 0, markup::SIZE_LIMIT);
    if (m_width >= 0) {
        w = std::max(w, m_width);
    }
    if (m_height >= 0) {
        h = std::max(h, m_height);
    }
    m_unclipped = QSize(w, h);
    if (m_width >= 0) {
        w = std::min(w, m_width);
    }
    if (m_height >= 0) {
        h = std::min(h, m_height);
    }

    w = std::max(0, w + m_margin.Horizontal());
    h = std::max(0, h + m_margin.Vertical());
    m_desired = QSize(std::min(w, availableW), std::min(h, availableH));
    m_measuredFor = available;
    m_measured = true;
    m_arranged = false;
    return m_desired;
}

void CMarkupElement::Arrange(const QRect& finalRect)
{
    // The same slot after no change gives the same places: lists arrange
    // every row on every paint.
    if (m_arranged && finalRect == m_slot) {
        return;
    }
    m_slot = finalRect;
    const int slotX = ClampSize(static_cast<long long>(finalRect.x()) + m_margin.left);
    const int slotY = ClampSize(static_cast<long long>(finalRect.y()) + m_margin.top);
    const int slotW = std::max(0, ClampSize(static_cast<long long>(finalRect.width()) - m_margin.Horizontal()));
    const int slotH = std::max(0, ClampSize(static_cast<long long>(finalRect.height()) - m_margin.Vertical()));

    bool clip = false;
    int w = slotW;
    int h = slotH;
    if (w < m_unclipped.width()) {
        clip = true;
        w = m_unclipped.width();
    }
    if (h < m_unclipped.height()) {
        clip = true;
        h = m_unclipped.height();
    }
    // A horizontal stack panel positions its children itself along its axis.
    const bool inHorizontalStack = m_parent && m_parent->m_kind == EMarkupKind::StackPanel && m_parent->m_horizontal;
    const bool inVerticalStack = m_parent && m_parent->m_kind == EMarkupKind::StackPanel && !m_parent->m_horizontal;
    const EAlignment hAlign = inHorizontalStack ? EAlignment::Start : m_hAlign;
    const EAlignment vAlign = inVerticalStack ? EAlignment::Start : m_vAlign;
    if (hAlign != EAlignment::Stretch) {
        w = m_unclipped.width();
    }
    if (vAlign != EAlignment::Stretch) {
        h = m_unclipped.height();
    }
    if (m_width >= 0 && w > m_width) {
        clip = clip || m_unclipped.width() > m_width;
        w = m_width;
    }
    if (m_height >= 0 && h > m_height) {
        clip = clip || m_unclipped.height() > m_height;
        h = m_height;
    }
    if (w > slotW || h > slotH) {
        clip = true;
    }

    const int x = slotX + AlignmentOffset(hAlign, slotW, w);
    const int y = slotY + AlignmentOffset(vAlign, slotH, h);
    m_bounds = QRect(x, y, w, h);

    // A canvas never clips, neither itself nor the children it places.
    const bool canvas = m_kind == EMarkupKind::Canvas || (m_parent && m_parent->m_kind == EMarkupKind::Canvas);
    m_clips = clip && !canvas;
    m_clipRect = m_clips ? m_bounds.intersected(QRect(slotX, slotY, slotW, slotH)) : m_bounds;

    ArrangeOverride(m_bounds);
    m_arranged = true;
}

QSize CMarkupElement::MeasureOverride(QSize available)
{
    switch (m_kind) {
    case EMarkupKind::Border: {
        const int extraW = m_borderThickness.Horizontal() + m_padding.Horizontal();
        const int extraH = m_borderThickness.Vertical() + m_padding.Vertical();
        QSize child(0, 0);
        if (!m_children.empty()) {
            child = m_children.front()->Measure(
                QSize(ShrinkSize(available.width(), extraW), ShrinkSize(available.height(), extraH)));
        }
        return QSize(std::max(0, child.width() + extraW), std::max(0, child.height() + extraH));
    }
    case EMarkupKind::StackPanel:
        return MeasureStack(available);
    case EMarkupKind::Grid:
        return MeasureGrid(available);
    case EMarkupKind::Canvas:
        for (const auto& child : m_children) {
            child->Measure(QSize(INFINITE_SIZE, INFINITE_SIZE));
        }
        return QSize(0, 0);
    case EMarkupKind::TextBlock:
        return LayoutText(m_wrapping || m_trimming ? available.width() : INFINITE_SIZE);
    case EMarkupKind::Image:
        return MeasureImage(available);
    case EMarkupKind::Rectangle:
        return QSize(0, 0);
    case EMarkupKind::Line:
        return MeasureLine();
    }
    return QSize(0, 0);
}

void CMarkupElement::ArrangeOverride(const QRect& box)
{
    switch (m_kind) {
    case EMarkupKind::Border:
        if (!m_children.empty()) {
            const int left = m_borderThickness.left + m_padding.left;
            const int top = m_borderThickness.top + m_padding.top;
            const int w = std::max(0, box.width() - m_borderThickness.Horizontal() - m_padding.Horizontal());
            const int h = std::max(0, box.height() - m_borderThickness.Vertical() - m_padding.Vertical());
            m_children.front()->Arrange(QRect(box.x() + left, box.y() + top, w, h));
        }
        return;
    case EMarkupKind::StackPanel:
        ArrangeStack(box);
        return;
    case EMarkupKind::Grid:
        ArrangeGrid(box);
        return;
    case EMarkupKind::Canvas:
        for (const auto& child : m_children) {
            const QSize size = child->DesiredSize();
            child->Arrange(
                QRect(box.x() + child->m_canvasLeft, box.y() + child->m_canvasTop, size.width(), size.height()));
        }
        return;
    case EMarkupKind::TextBlock:
        if ((m_wrapping || m_trimming) && box.width() != m_textLayoutWidth) {
            LayoutText(box.width());
        }
        return;
    default:
        return;
    }
}

QSize CMarkupElement::MeasureStack(QSize available)
{
    int along = 0;
    int across = 0;
    for (const auto& child : m_children) {
        const QSize size = m_horizontal ? child->Measure(QSize(INFINITE_SIZE, available.height()))
                                        : child->Measure(QSize(available.width(), INFINITE_SIZE));
        along = AddSizes(along, m_horizontal ? size.width() : size.height());
        across = std::max(across, m_horizontal ? size.height() : size.width());
    }
    along = std::min(along, markup::SIZE_LIMIT);
    return m_horizontal ? QSize(along, across) : QSize(across, along);
}

void CMarkupElement::ArrangeStack(const QRect& box)
{
    int offset = 0;
    for (const auto& child : m_children) {
        const QSize size = child->DesiredSize();
        if (m_horizontal) {
            child->Arrange(QRect(box.x() + offset, box.y(), size.width(), std::max(box.height(), size.height())));
            offset = ClampSize(static_cast<long long>(offset) + size.width());
        } else {
            child->Arrange(QRect(box.x(), box.y() + offset, std::max(box.width(), size.width()), size.height()));
            offset = ClampSize(static_cast<long long>(offset) + size.height());
        }
    }
}

QSize CMarkupElement::MeasureGrid(QSize available)
{
    const std::vector<STrack> rows = TracksOrDefault(m_rows);
    const std::vector<STrack> columns = TracksOrDefault(m_columns);
    const auto isStar = [](const STrack& track, int space) {
        return track.unit == STrack::EUnit::Star && space < INFINITE_SIZE;
    };
    std::vector<int> autoRows(rows.size(), 0);
    std::vector<int> autoColumns(columns.size(), 0);

    const auto measureChild = [&](CMarkupElement& child, int width, int height) {
        const size_t r = static_cast<size_t>(ClampIndex(child.m_gridRow, rows.size()));
        const size_t c = static_cast<size_t>(ClampIndex(child.m_gridColumn, columns.size()));
        const QSize size = child.Measure(QSize(width, height));
        autoRows[r] = std::max(autoRows[r], size.height());
        autoColumns[c] = std::max(autoColumns[c], size.width());
    };
    // The space a child gets along an axis: a pixel track's size, unbounded
    // for auto tracks (and for star tracks on an unbounded axis), else the star share.
    const auto trackSpace = [](const STrack& track, int resolved, int axisSpace) {
        if (track.unit == STrack::EUnit::Pixel) {
            return static_cast<int>(track.value);
        }
        return track.unit == STrack::EUnit::Auto || axisSpace >= INFINITE_SIZE ? INFINITE_SIZE : resolved;
    };

    // Children outside star tracks first: they decide the auto tracks.
    for (const auto& child : m_children) {
        const STrack& row = rows[static_cast<size_t>(ClampIndex(child->m_gridRow, rows.size()))];
        const STrack& column = columns[static_cast<size_t>(ClampIndex(child->m_gridColumn, columns.size()))];
        if (!isStar(row, available.height()) && !isStar(column, available.width())) {
            measureChild(*child, trackSpace(column, INFINITE_SIZE, available.width()),
                         trackSpace(row, INFINITE_SIZE, available.height()));
        }
    }
    const std::vector<int> columnSizes = ResolveTracks(columns, autoColumns, available.width());
    const std::vector<int> rowSizes = ResolveTracks(rows, autoRows, available.height());
    for (const auto& child : m_children) {
        const size_t r = static_cast<size_t>(ClampIndex(child->m_gridRow, rows.size()));
        const size_t c = static_cast<size_t>(ClampIndex(child->m_gridColumn, columns.size()));
        if (isStar(rows[r], available.height()) || isStar(columns[c], available.width())) {
            measureChild(*child, trackSpace(columns[c], columnSizes[c], available.width()),
                         trackSpace(rows[r], rowSizes[r], available.height()));
        }
    }

    // Desired size: star tracks ask for what their children want.
    int w = 0;
    for (size_t c = 0; c < columns.size(); ++c) {
        w += columns[c].unit == STrack::EUnit::Pixel ? static_cast<int>(columns[c].value) : autoColumns[c];
    }
    int h = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        h += rows[r].unit == STrack::EUnit::Pixel ? static_cast<int>(rows[r].value) : autoRows[r];
    }
    m_columnSizes = autoColumns;
    m_rowSizes = autoRows;
    return QSize(std::min(w, markup::SIZE_LIMIT), std::min(h, markup::SIZE_LIMIT));
}

void CMarkupElement::ArrangeGrid(const QRect& box)
{
    const std::vector<STrack> rows = TracksOrDefault(m_rows);
    const std::vector<STrack> columns = TracksOrDefault(m_columns);
    if (m_columnSizes.size() != columns.size() || m_rowSizes.size() != rows.size()) {
        m_columnSizes.assign(columns.size(), 0);
        m_rowSizes.assign(rows.size(), 0);
    }
    const std::vector<int> columnSizes = ResolveTracks(columns, m_columnSizes, box.width());
    const std::vector<int> rowSizes = ResolveTracks(rows, m_rowSizes, box.height());
    for (const auto& child : m_children) {
        const size_t r = static_cast<size_t>(ClampIndex(child->m_gridRow, rows.size()));
        const size_t c = static_cast<size_t>(ClampIndex(child->m_gridColumn, columns.size()));
        child->Arrange(QRect(box.x() + Sum(columnSizes, c), box.y() + Sum(rowSizes, r), columnSizes[c], rowSizes[r]));
    }
}

QSize CMarkupElement::MeasureImage(QSize available)
{
    const QImage* image = LoadedImage();
    if (image == nullptr) {
        return QSize(0, 0);
    }
    const int naturalW = image->width();
    const int naturalH = image->height();
    if (m_stretch == EStretch::None) {
        return QSize(naturalW, naturalH);
    }
    const double scaleW = available.width() >= INFINITE_SIZE ? 1e9 : double(available.width()) / naturalW;
    const double scaleH = available.height() >= INFINITE_SIZE ? 1e9 : double(available.height()) / naturalH;
    double scale = std::min(scaleW, scaleH);
    if (m_width < 0 && m_height < 0) {
        scale = std::min(scale, 1.0); // natural size unless constrained
    } else if (scale >= 1e9) {
        scale = 1.0;
    }
    return QSize(static_cast<int>(std::lround(naturalW * scale)), static_cast<int>(std::lround(naturalH * scale)));
}

QSize CMarkupElement::MeasureLine() const
{
    const int w = std::max(std::abs(m_x1), std::abs(m_x2));
    const int h = std::max(std::abs(m_y1), std::abs(m_y2));
    return QSize(m_x1 == m_x2 ? std::max(w, m_strokeThickness) : w, m_y1 == m_y2 ? std::max(h, m_strokeThickness) : h);
}
