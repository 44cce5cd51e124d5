#include "framework/gfx/DC.h"

#include "framework/gfx/Bitmap.h"
#include "framework/gfx/FontMapper.h"
#include "framework/gfx/GfxQt.h"
#include "framework/gfx/Image.h"
#include "framework/gfx/Rgn.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace {

constexpr int COORD_LIMIT = 32767;

QRect SafeRect(int x, int y, int width, int height)
{
    const auto clamp = [](int v) { return std::clamp(v, -COORD_LIMIT, COORD_LIMIT); };
    return QRect(clamp(x), clamp(y), std::clamp(width, 0, COORD_LIMIT), std::clamp(height, 0, COORD_LIMIT));
}

Qt::PenStyle ToQtPenStyle(int style)
{
    switch (style) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_NULL:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

int TextFlags(unsigned format)
{
    int flags = 0;
    if (format & DT_CENTER) {
        flags |= Qt::AlignHCenter;
    } else if (format & DT_RIGHT) {
        flags |= Qt::AlignRight;
    } else {
        flags |= Qt::AlignLeft;
    }
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER) {
            flags |= Qt::AlignVCenter;
        } else if (format & DT_BOTTOM) {
            flags |= Qt::AlignBottom;
        } else {
            flags |= Qt::AlignTop;
        }
    } else {
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK) {
            flags |= Qt::TextWordWrap;
        }
    }
    if (format & DT_EXPANDTABS) {
        flags |= Qt::TextExpandTabs;
    }
    return flags;
}

} // namespace

CDC::CDC() = default;

CDC::~CDC() = default;

void CDC::AttachImage(QImage* target, const QPoint& deviceOrigin, const QRegion& limit, TouchedCallback touched)
{
    m_target = target;
    m_deviceOrigin = deviceOrigin;
    m_limit = target == nullptr ? QRegion() : limit.intersected(QRect(QPoint(0, 0), target->size()));
    m_clip = m_limit;
    m_touched = std::move(touched);
}

bool CDC::CreateCompatibleDC(CDC* /*reference*/)
{
    m_memoryDC = true;
    m_target = nullptr;
    m_selectedBitmap = nullptr;
    return true;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* previous = m_selectedBitmap;
    m_selectedBitmap = bitmap;
    if (bitmap == nullptr || !bitmap->IsCreated()) {
        AttachImage(nullptr, QPoint(), QRegion());
        return previous;
    }
    AttachImage(&bitmap->Image(), QPoint(), QRegion(bitmap->Image().rect()));
    return previous;
}

const CFont* CDC::SelectObject(const CFont* font)
{
    const CFont* previous = m_font;
    m_font = font;
    return previous;
}

const CPen* CDC::SelectObject(const CPen* pen)
{
    m_pen = pen == nullptr ? CPen() : *pen;
    return nullptr;
}

const CBrush* CDC::SelectObject(const CBrush* brush)
{
    m_brush = brush == nullptr ? CBrush() : *brush;
    return nullptr;
}

void CDC::DeleteDC()
{
    m_target = nullptr;
    m_selectedBitmap = nullptr;
    m_clip = QRegion();
    m_limit = QRegion();
}

int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return CFontMapper::LOGICAL_DPI;
    case BITSPIXEL: {
        // A memory DC has its bitmap's depth; a window's DC the screen's
        // (the X server's root depth on xcb).
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (m_selectedBitmap != nullptr || screen == nullptr) {
            return 32;
        }
        return screen->depth();
    }
    case HORZRES:
    case VERTRES: {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen == nullptr) {
            return 0;
        }
        return index == HORZRES ? screen->geometry().width() : screen->geometry().height();
    }
    default:
        return 0;
    }
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    return std::exchange(m_textColour, colour);
}
COLORREF CDC::SetBkColor(COLORREF colour)
{
    return std::exchange(m_bkColour, colour);
}
int CDC::SetBkMode(int mode)
{
    return std::exchange(m_bkMode, mode == TRANSPARENT ? TRANSPARENT : OPAQUE);
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    return std::exchange(m_windowOrg, CPoint(x, y));
}

CPoint CDC::OffsetWindowOrg(int dx, int dy)
{
    return SetWindowOrg(m_windowOrg.x + dx, m_windowOrg.y + dy);
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    return std::exchange(m_viewportOrg, CPoint(x, y));
}

CDC::State CDC::CaptureState() const
{
    return State{m_windowOrg, m_viewportOrg, m_clip, m_textColour, m_bkColour,
                 m_bkMode,    m_font,        m_pen,  m_brush,      m_currentPosition};
}

void CDC::ApplyState(const State& state)
{
    m_windowOrg = state.windowOrg;
    m_viewportOrg = state.viewportOrg;
    m_clip = state.clip.intersected(m_limit);
    m_textColour = state.textColour;
    m_bkColour = state.bkColour;
    m_bkMode = state.bkMode;
    m_font = state.font;
    m_pen = state.pen;
    m_brush = state.brush;
    m_currentPosition = state.currentPosition;
}

int CDC::SaveDC()
{
    m_saved.push_back(CaptureState());
    return static_cast<int>(m_saved.size());
}

bool CDC::RestoreDC(int savedIndex)
{
    // A negative index counts back from the most recent save.
    const int size = static_cast<int>(m_saved.size());
    const int index = savedIndex < 0 ? size + savedIndex + 1 : savedIndex;
    if (index < 1 || index > size) {
        return false;
    }
    ApplyState(m_saved[static_cast<std::size_t>(index - 1)]);
    m_saved.resize(static_cast<std::size_t>(index - 1));
    return true;
}

QPoint CDC::ToDevice(int x, int y) const
{
    return QPoint(x - m_windowOrg.x + m_viewportOrg.x + m_deviceOrigin.x(),
                  y - m_windowOrg.y + m_viewportOrg.y + m_deviceOrigin.y());
}

QRect CDC::ToDevice(const RECT& rect) const
{
    const QPoint topLeft = ToDevice(rect.left, rect.top);
    return SafeRect(topLeft.x(), topLeft.y(), rect.right - rect.left, rect.bottom - rect.top);
}

QRect CDC::ToLogical(const QRect& device) const
{
    return device.translated(m_windowOrg.x - m_viewportOrg.x - m_deviceOrigin.x(),
                             m_windowOrg.y - m_viewportOrg.y - m_deviceOrigin.y());
}

int CDC::SelectClipRgn(const CRgn* region)
{
    if (region == nullptr) {
        m_clip = m_limit;
    } else {
        m_clip =
            region->Region().translated(m_deviceOrigin + QPoint(m_viewportOrg.x, m_viewportOrg.y)).intersected(m_limit);
    }
    return m_clip.isEmpty() ? NULLREGION : (m_clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CDC::ExcludeClipRect(const RECT& rect)
{
    m_clip = m_clip.subtracted(ToDevice(rect));
    return m_clip.isEmpty() ? NULLREGION : (m_clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CDC::IntersectClipRect(const RECT& rect)
{
    m_clip = m_clip.intersected(ToDevice(rect));
    return m_clip.isEmpty() ? NULLREGION : (m_clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

int CDC::GetClipBox(RECT* box) const
{
    if (box != nullptr) {
        *box = m_clip.isEmpty() ? CRect() : FromQRect(ToLogical(m_clip.boundingRect()));
    }
    return m_clip.isEmpty() ? NULLREGION : (m_clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

bool CDC::PtVisible(int x, int y) const
{
    return m_clip.contains(ToDevice(x, y));
}

bool CDC::BeginPainter(QPainter& painter, bool clipToRegion) const
{
    if (m_target == nullptr || m_target->isNull() || m_clip.isEmpty()) {
        return false;
    }
    if (!painter.begin(m_target)) {
        return false;
    }
    if (clipToRegion) {
        painter.setClipRegion(m_clip);
    }
    painter.translate(ToDevice(0, 0));
    return true;
}

void CDC::Touch(const QRect& device) const
{
    if (m_touched && !device.isEmpty()) {
        const QRect touched = m_clip.boundingRect().intersected(device);
        if (!touched.isEmpty()) {
            m_touched(touched);
        }
    }
}

void CDC::FillSolidRect(const RECT& rect, COLORREF colour)
{
    m_bkColour = colour;
    // QPainter would fill an inverted rectangle as if normalised.
    const CRect r(rect);
    QPainter painter;
    if (r.IsRectEmpty() || !BeginPainter(painter)) {
        return;
    }
    painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), ToQColor(colour));
    painter.end();
    Touch(ToDevice(rect));
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour)
{
    FillSolidRect(CRect(x, y, x + width, y + height), colour);
}

void CDC::FillRect(const RECT& rect, const CBrush* brush)
{
    if (brush == nullptr || brush->IsHollow()) {
        return;
    }
    const COLORREF keep = m_bkColour;
    FillSolidRect(rect, brush->Colour());
    m_bkColour = keep;
}

void CDC::FrameRect(const RECT& rect, const CBrush* brush)
{
    if (brush == nullptr || brush->IsHollow()) {
        return;
    }
    const CRect r(rect);
    const COLORREF keep = m_bkColour;
    FillSolidRect(r.left, r.top, r.Width(), 1, brush->Colour());
    FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, brush->Colour());
    FillSolidRect(r.left, r.top, 1, r.Height(), brush->Colour());
    FillSolidRect(r.right - 1, r.top, 1, r.Height(), brush->Colour());
    m_bkColour = keep;
}

void CDC::FillRgn(const CRgn& region, const CBrush& brush)
{
    if (brush.IsHollow()) {
        return;
    }
    QPainter painter;
    if (!BeginPainter(painter)) {
        return;
    }
    painter.setClipRegion(region.Region(), Qt::IntersectClip);
    painter.fillRect(region.Region().boundingRect(), ToQColor(brush.Colour()));
    painter.end();
    Touch(region.Region().boundingRect().translated(ToDevice(0, 0)));
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    const CRect rect(left, top, right, bottom);
    if (rect.IsRectEmpty()) {
        return false;
    }
    // The outline lies inside the rectangle; the brush fills what is inside the outline.
    const int width = m_pen.Style() == PS_NULL ? 0 : m_pen.Width();
    if (!m_brush.IsHollow()) {
        const COLORREF keep = m_bkColour;
        FillSolidRect(CRect(left + width, top + width, right - width, bottom - width), m_brush.Colour());
        m_bkColour = keep;
    }
    if (width > 0) {
        QPainter painter;
        if (!BeginPainter(painter)) {
            return false;
        }
        QPen pen(ToQColor(m_pen.Colour()), width, ToQtPenStyle(m_pen.Style()));
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const qreal half = width / 2.0;
        painter.drawRect(QRectF(left + half, top + half, rect.Width() - width, rect.Height() - width));
        painter.end();
        Touch(ToDevice(rect));
    }
    return true;
}

bool CDC::RoundRect(const RECT& rect, const POINT& ellipse)
{
    QPainter painter;
    if (!BeginPainter(painter)) {
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen.Style() == PS_NULL ? QPen(Qt::NoPen) : QPen(ToQColor(m_pen.Colour()), m_pen.Width()));
    painter.setBrush(m_brush.IsHollow() ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_brush.Colour())));
    const CRect r(rect);
    painter.drawRoundedRect(QRectF(r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1), ellipse.x / 2.0,
                            ellipse.y / 2.0);
    painter.end();
    Touch(ToDevice(rect));
    return true;
}

bool CDC::Ellipse(const RECT& rect)
{
    QPainter painter;
    if (!BeginPainter(painter)) {
        return false;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen.Style() == PS_NULL ? QPen(Qt::NoPen) : QPen(ToQColor(m_pen.Colour()), m_pen.Width()));
    painter.setBrush(m_brush.IsHollow() ? QBrush(Qt::NoBrush) : QBrush(ToQColor(m_brush.Colour())));
    const CRect r(rect);
    painter.drawEllipse(QRectF(r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1));
    painter.end();
    Touch(ToDevice(rect));
    return true;
}

CPoint CDC::MoveTo(int x, int y)
{
    return std::exchange(m_currentPosition, CPoint(x, y));
}

bool CDC::LineTo(int x, int y)
{
    const CPoint from = m_currentPosition;
    m_currentPosition = CPoint(x, y);
    if (m_pen.Style() == PS_NULL) {
        return true;
    }
    QPainter painter;
    if (!BeginPainter(painter)) {
        return false;
    }
    painter.setPen(QPen(ToQColor(m_pen.Colour()), m_pen.Width(), ToQtPenStyle(m_pen.Style()), Qt::FlatCap));
    // The end point itself is not drawn.
    const QPointF start(from.x + 0.5, from.y + 0.5);
    QPointF end(x + 0.5, y + 0.5);
    const QPointF delta = end - start;
    const qreal length = std::hypot(delta.x(), delta.y());
    if (length > 0) {
        painter.drawLine(start, end - delta / length * 0.5);
    }
    painter.end();
    Touch(QRect(ToDevice(from.x, from.y), ToDevice(x, y))
              .normalized()
              .adjusted(-m_pen.Width(), -m_pen.Width(), m_pen.Width(), m_pen.Width()));
    return true;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF colour)
{
    const QPoint device = ToDevice(x, y);
    if (m_target == nullptr || !m_clip.contains(device)) {
        return CLR_INVALID;
    }
    m_target->setPixelColor(device, ToQColor(colour));
    Touch(QRect(device, QSize(1, 1)));
    return colour;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    const QPoint device = ToDevice(x, y);
    if (m_target == nullptr || !m_target->rect().contains(device)) {
        return CLR_INVALID;
    }
    return FromQColor(m_target->pixelColor(device));
}

void CDC::ClearToTransparent(const RECT& rect)
{
    const CRect r(rect);
    QPainter painter;
    if (r.IsRectEmpty() || !BeginPainter(painter)) {
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(r.left, r.top, r.Width(), r.Height()), Qt::transparent);
    painter.end();
    Touch(ToDevice(rect));
}

const QImage* CDC::SourceImage(const CDC* source) const
{
    if (source == nullptr || source->m_target == nullptr || source->m_target->isNull()) {
        return nullptr;
    }
    return source->m_target;
}

bool CDC::BitBlt(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY, std::uint32_t rop)
{
    return StretchBlt(x, y, width, height, source, sourceX, sourceY, width, height, rop);
}

bool CDC::StretchBlt(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, std::uint32_t rop)
{
    const QImage* image = SourceImage(source);
    if (image == nullptr || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
        return false;
    }
    const QPoint sourceDevice = source->ToDevice(sourceX, sourceY);
    const QRect sourceRect(sourceDevice, QSize(sourceWidth, sourceHeight));
    // Copying a surface onto itself needs a copy of the source pixels first.
    const QImage copy = image == m_target ? image->copy(sourceRect) : QImage();
    QPainter painter;
    if (!BeginPainter(painter)) {
        return false;
    }
    if (rop == SRCCOPY) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, width != sourceWidth || height != sourceHeight);
    const QRect target = SafeRect(x, y, width, height);
    if (!copy.isNull()) {
        painter.drawImage(target, copy);
    } else {
        painter.drawImage(target, *image, sourceRect);
    }
    painter.end();
    Touch(ToDevice(CRect(x, y, x + width, y + height)));
    return true;
}

bool CDC::AlphaBlend(int x, int y, int width, int height, const CDC* source, int sourceX, int sourceY, int sourceWidth,
                     int sourceHeight, int constantAlpha)
{
    const QImage* image = SourceImage(source);
    // QPainter reads a source size of zero or less as "to the image's edge".
    if (image == nullptr || width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) {
        return false;
    }
    QPainter painter;
    if (!BeginPainter(painter)) {
        return false;
    }
    painter.setOpacity(std::clamp(constantAlpha, 0, 255) / 255.0);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(SafeRect(x, y, width, height), *image,
                      QRect(source->ToDevice(sourceX, sourceY), QSize(sourceWidth, sourceHeight)));
    painter.end();
    Touch(ToDevice(CRect(x, y, x + width, y + height)));
    return true;
}

void CDC::DrawImage(const CImage& image, int x, int y)
{
    DrawImage(image, CRect(x, y, x + image.GetWidth(), y + image.GetHeight()));
}

void CDC::DrawImage(const CImage& image, const RECT& destination)
{
    DrawImage(image.Image(), destination, CRect(0, 0, image.GetWidth(), image.GetHeight()));
}

void CDC::DrawImage(const CImage& image, const RECT& destination, const RECT& source)
{
    DrawImage(image.Image(), destination, source);
}

void CDC::DrawImage(const QImage& image, const RECT& destination, const RECT& source)
{
    const CRect dst(destination);
    const CRect src(source);
    if (image.isNull() || dst.IsRectEmpty() || src.IsRectEmpty()) {
        return;
    }
    QPainter painter;
    if (!BeginPainter(painter)) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(dst.left, dst.top, dst.Width(), dst.Height()), image,
                      QRectF(src.left, src.top, src.Width(), src.Height()));
    painter.end();
    Touch(ToDevice(dst));
}

const CFont& CDC::GetCurrentFont() const
{
    return m_font != nullptr && m_font->IsCreated() ? *m_font : CFont::DefaultGuiFont();
}

int CDC::DrawText(const std::string& text, const RECT& rect, unsigned format)
{
    RECT copy = rect;
    return DrawText(text, &copy, format & ~DT_CALCRECT);
}

int CDC::DrawText(const std::string& text, RECT* rect, unsigned format)
{
    if (rect == nullptr) {
        return 0;
    }
    const QFont& font = GetCurrentFont().GetQFont();
    const QFontMetrics metrics(font);
    QString string = QString::fromStdString(text);
    const CRect box(*rect);
    const int flags = TextFlags(format);
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE)) {
        string = metrics.elidedText(string, Qt::ElideRight, std::max(0, box.Width()));
    }
    const bool wraps = (flags & Qt::TextWordWrap) != 0;
    const QRect layoutBox(box.left, box.top, wraps ? std::max(1, box.Width()) : COORD_LIMIT, COORD_LIMIT);
    const QRect bounds =
        string.isEmpty()
            ? QRect(box.left, box.top, 0, metrics.height())
            : metrics.boundingRect(
                  layoutBox, flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom), string);
    if (format & DT_CALCRECT) {
        rect->right = rect->left + bounds.width();
        rect->bottom = rect->top + bounds.height();
        return bounds.height();
    }
    if (string.isEmpty()) {
        return 0;
    }
    QPainter painter;
    if (!BeginPainter(painter)) {
        return bounds.height();
    }
    const QRect target(box.left, box.top, box.Width(), box.Height());
    if (!(format & DT_NOCLIP)) {
        painter.setClipRect(target, Qt::IntersectClip);
    }
    painter.setFont(font);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QRect drawn;
    if (m_bkMode == OPAQUE) {
        const QRect where = metrics.boundingRect(target, flags, string);
        painter.fillRect(where, ToQColor(m_bkColour));
    }
    painter.setPen(ToQColor(m_textColour));
    painter.drawText(target, flags, string, &drawn);
    painter.end();
    Touch(ToDevice(format & DT_NOCLIP ? FromQRect(drawn.united(target)) : box));
    return bounds.height();
}

bool CDC::TextOut(int x, int y, const std::string& text)
{
    const CSize extent = GetTextExtent(text);
    RECT rect{x, y, x + extent.cx, y + extent.cy};
    DrawText(text, &rect, DT_SINGLELINE | DT_NOCLIP);
    return true;
}

CSize CDC::GetTextExtent(const std::string& text) const
{
    const QFontMetrics metrics(GetCurrentFont().GetQFont());
    return CSize(metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height());
}

CSize CDC::MeasureString(const std::string& text) const
{
    const QFontMetricsF metrics(GetCurrentFont().GetQFont());
    return CSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromStdString(text)))),
                 static_cast<int>(std::ceil(metrics.lineSpacing())));
}

CRect CDC::GetTextPathBounds(const std::string& text) const
{
    const QFont& font = GetCurrentFont().GetQFont();
    QPainterPath path;
    path.addText(0, QFontMetricsF(font).ascent(), font, QString::fromStdString(text));
    const QRect bounds = path.boundingRect().toAlignedRect();
    return bounds.isEmpty() ? CRect() : FromQRect(bounds);
}

bool CDC::GetTextMetrics(TEXTMETRIC* textMetrics) const
{
    if (textMetrics == nullptr) {
        return false;
    }
    const QFont& font = GetCurrentFont().GetQFont();
    const QFontMetrics metrics(font);
    textMetrics->tmAscent = metrics.ascent();
    textMetrics->tmDescent = metrics.descent();
    textMetrics->tmHeight = metrics.height();
    textMetrics->tmInternalLeading = 0;
    textMetrics->tmExternalLeading = std::max(0, metrics.leading());
    textMetrics->tmAveCharWidth = metrics.averageCharWidth();
    textMetrics->tmMaxCharWidth = metrics.maxWidth();
    textMetrics->tmWeight = font.weight();
    textMetrics->tmOverhang = 0;
    return true;
}
