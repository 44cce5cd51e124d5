#include "markup/Markup.h"

#include "markup/MarkupParser.h"
#include "markup/MarkupQt.h"

#include "framework/gfx/DC.h"
#include "framework/gfx/GfxQt.h"

#include <QPainter>

namespace markup {

namespace {

QColor FromColorref(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

} // namespace

DrawingContext MeasuringContext()
{
    return DrawingContext{};
}

CMarkupElement* Parse(CMarkupContext& context, std::string_view utf8)
{
    CMarkupParser parser(&context);
    std::unique_ptr<CMarkupElement> root = parser.Parse(utf8);
    if (!root) {
        return nullptr;
    }
    root->AddRef();
    return root.release();
}

void Release(CMarkupElement* element)
{
    if (element != nullptr) {
        element->Release();
    }
}

QSize Measure(CMarkupElement* element, DrawingContext&, int availableWidth, int availableHeight)
{
    if (element == nullptr) {
        return QSize();
    }
    return element->Measure(
        QSize(std::clamp(availableWidth, 0, SIZE_LIMIT), std::clamp(availableHeight, 0, SIZE_LIMIT)));
}

void Arrange(CMarkupElement* element, const QRect& rect)
{
    if (element != nullptr) {
        element->Arrange(rect);
    }
}

CSize Measure(CMarkupElement* element, int availableWidth, int availableHeight)
{
    if (element == nullptr) {
        return CSize();
    }
    DrawingContext measuring = MeasuringContext();
    const QSize desired = Measure(element, measuring, availableWidth, availableHeight);
    return CSize(desired.width(), desired.height());
}

void Arrange(CMarkupElement* element, const CRect& rect)
{
    Arrange(element, ToQRect(rect));
}

void Render(CMarkupElement* element, CDC& dc)
{
    if (element == nullptr) {
        return;
    }
    QPainter painter;
    if (!dc.OpenPainter(painter)) {
        return;
    }
    DrawingContext context{&painter};
    Render(element, context);
    painter.end();
    // Render clips the root to its slot, so nothing was drawn outside it.
    dc.MarkDrawn(FromQRect(element->ArrangedSlot()));
}

void Render(CMarkupElement* element, DrawingContext& dc)
{
    if (element == nullptr || dc.painter == nullptr) {
        return;
    }
    QPainter& painter = *dc.painter;
    painter.save();
    // The root never draws outside the rectangle it was arranged in.
    painter.setClipRect(element->ArrangedSlot(), Qt::IntersectClip);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    element->Render(painter);
    painter.restore();
}

void FillRect(DrawingContext& dc, const QRect& rect, COLORREF colour)
{
    if (dc.painter != nullptr) {
        dc.painter->fillRect(rect, FromColorref(colour));
    }
}

std::uint64_t Revision(const CMarkupElement* root)
{
    return root != nullptr ? root->Revision() : 0;
}

int VisualChildCount(const CMarkupElement* element)
{
    return element ? element->ChildCount() : 0;
}

CMarkupElement* VisualChild(const CMarkupElement* element, int index)
{
    return element ? element->Child(index) : nullptr;
}

void SetWidth(CMarkupElement* element, int width)
{
    if (element) {
        element->SetWidth(width);
    }
}

void SetHeight(CMarkupElement* element, int height)
{
    if (element) {
        element->SetHeight(height);
    }
}

void SetText(CMarkupElement* textBlock, std::string_view utf8)
{
    if (textBlock && textBlock->Kind() == EMarkupKind::TextBlock) {
        textBlock->SetText(utf8);
    }
}

void SetSource(CMarkupElement* image, std::string_view fileUrlOrPath)
{
    if (image && image->Kind() == EMarkupKind::Image) {
        image->SetSource(fileUrlOrPath);
    }
}

void SetBackground(CMarkupElement* element, COLORREF colour)
{
    if (element) {
        element->SetBackground(FromColorref(colour));
    }
}

void SetForeground(CMarkupElement* element, COLORREF colour)
{
    if (element) {
        element->SetForeground(FromColorref(colour));
    }
}

std::string MarkupEscape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\'':
            out += "&apos;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

} // namespace markup
