#include "skin/CommonProgress.h"

#include "markup/Markup.h"

#include <cstdio>

namespace {

constexpr UINT LABEL_ID = 0xFFFF;

// The two shaded rectangles, as the bar has always been written (tabs included).
constexpr const char* BAR_FORMAT =
    "<StackPanel Width='%d' Height='%d'  Orientation='Horizontal'>\t<Rectangle Width='%d' "
    "Height='%d'>\t\t<Rectangle.Fill>\t\t\t<LinearGradientBrush StartPoint='1,0' EndPoint='1,1'>\t\t\t\t<GradientStop "
    "Color='%s' Offset='0'/>\t\t\t\t<GradientStop Color='black' "
    "Offset='10'/>\t\t\t</LinearGradientBrush>\t\t</Rectangle.Fill>\t</Rectangle>\t<Rectangle Width='%d' "
    "Height='%d'>\t\t<Rectangle.Fill>\t\t\t<LinearGradientBrush StartPoint='1,0' EndPoint='1,1'>\t\t\t\t<GradientStop "
    "Color='#eaeaea' Offset='0'/>\t\t\t\t<GradientStop Color='black' "
    "Offset='10'/>\t\t\t</LinearGradientBrush>\t\t</Rectangle.Fill>\t</Rectangle></StackPanel>";

constexpr const char* BORDER_FORMAT =
    "<Border BorderThickness='1' BorderBrush='%s' Width='%d' Height='%d' Padding='%d'>";

constexpr const char* LABEL_FORMAT =
    "<StackPanel Width='%d' Height='%d' Orientation='Horizontal' VerticalAlignment='Center'><TextBlock Width='%d' "
    "VerticalAlignment='Center' TextAlignment='%s' FontSize='%d' Foreground='%s' "
    "TextWrapping='Wrap'>%d%%</TextBlock></StackPanel>";

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.resize(static_cast<size_t>(size));
    return text;
}

} // namespace

CCommonProgress::~CCommonProgress()
{
    m_label.reset();
    DestroyWindow();
}

void CCommonProgress::SetBorder(bool border, int padding, const std::string& colour)
{
    m_border = border;
    m_borderPadding = padding;
    m_borderColour = colour;
}

void CCommonProgress::SetLabel(bool label, const std::string& colour, const std::string& alignment, int fontSize)
{
    m_showLabel = label;
    m_labelColour = colour;
    m_labelAlignment = alignment;
    m_labelFontSize = fontSize;
}

int CCommonProgress::FillAreaWidth() const
{
    return m_border ? m_barWidth - 2 * (m_borderPadding + 1) : m_barWidth;
}

void CCommonProgress::SetPos(UINT position)
{
    if (position > 100) {
        return;
    }
    m_position = position;
    if (CMarkupElement* root = GetMarkupElement()) {
        CMarkupElement* bar = m_border ? markup::VisualChild(root, 0) : root;
        // The same width as UpdateMarkup measures on, so 100 % fills exactly
        // the inside of the border. The rest follows, so a bar that goes back
        // leaves no gap at its end.
        const int filled = FilledWidth();
        if (CMarkupElement* first = markup::VisualChild(bar, 0)) {
            markup::SetWidth(first, filled);
        }
        if (CMarkupElement* rest = markup::VisualChild(bar, 1)) {
            markup::SetWidth(rest, m_barWidth - filled);
        }
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    if (m_showLabel && m_label && m_label->GetMarkupElement() != nullptr) {
        if (CMarkupElement* text = markup::VisualChild(m_label->GetMarkupElement(), 0)) {
            markup::SetText(text, std::to_string(m_position) + "%");
            m_label->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
}

int CCommonProgress::FilledWidth() const
{
    // Integer arithmetic: the fill ends at position x width / 100, truncated.
    return FillAreaWidth() * static_cast<int>(m_position) / 100;
}

std::string CCommonProgress::BarMarkup(int width, int height) const
{
    const int filled = FilledWidth();
    std::string text = Format(BAR_FORMAT, width, height, filled, height, markup::MarkupEscape(m_barColour).c_str(),
                              width - filled, height);
    if (m_border) {
        text = Format(BORDER_FORMAT, markup::MarkupEscape(m_borderColour).c_str(), width, height, m_borderPadding) +
               text + "</Border>";
    }
    return text;
}

std::string CCommonProgress::LabelMarkup(int width, int height) const
{
    return Format(LABEL_FORMAT, width, height, width, markup::MarkupEscape(m_labelAlignment).c_str(), m_labelFontSize,
                  markup::MarkupEscape(m_labelColour).c_str(), static_cast<int>(m_position));
}

void CCommonProgress::UpdateMarkup()
{
    CRect client;
    if (GetSafeHwnd() != nullptr) {
        GetClientRect(&client);
    }
    m_barWidth = client.Width();
    SetMarkupText(BarMarkup(client.Width(), client.Height()));
    HideAndShow();
    if (m_showLabel) {
        UpdateLabel(client.Width(), client.Height());
    }
}

void CCommonProgress::UpdateLabel(int width, int height)
{
    if (!m_label) {
        auto label = std::make_unique<CMarkupStatic>();
        CRect client;
        GetClientRect(&client);
        if (!label->Create("", WS_CHILD | WS_VISIBLE, client, this, LABEL_ID)) {
            return;
        }
        m_label = std::move(label);
    }
    m_label->SetMarkupText(LabelMarkup(width, height));
}
