#pragma once

// The markup engine's operations as the controls use them: parse a markup
// text for a context, measure, arrange and render the tree into a framework
// DC, walk the visual children and change properties between paints. The
// API speaks the layer's own types (CSize, CRect, CDC, COLORREF); QtGui stays
// inside the engine (MarkupQt.h is the engine's own view, for its code and
// tests).

#include "framework/gfx/GfxTypes.h"
#include "markup/MarkupContext.h"

#include <cstdint>
#include <string>
#include <string_view>

class CDC;
class CMarkupElement;

namespace markup {

// The root of the tree with one reference, or null when the text does not parse.
CMarkupElement* Parse(CMarkupContext& context, std::string_view utf8);
// Drops one reference; the tree goes with the last.
void Release(CMarkupElement* element);

// Lays the tree out for the available size and returns its desired size.
CSize Measure(CMarkupElement* element, int availableWidth, int availableHeight);
// Places the tree in a rectangle of the DC's logical coordinates; rendering
// clips the root to it.
void Arrange(CMarkupElement* element, const CRect& rect);
// Draws the arranged tree into any framework DC (a window's paint DC, a list
// item's DC, a memory DC), with the DC's origin and clip applied.
void Render(CMarkupElement* element, CDC& dc);

// A number that changes with every change of the tree (any setter below,
// on any element of it) and that no other tree of the process ever had.
std::uint64_t Revision(const CMarkupElement* root);

// Visual children: a panel's children in document order, a border's child.
int VisualChildCount(const CMarkupElement* element);
CMarkupElement* VisualChild(const CMarkupElement* element, int index);

void SetWidth(CMarkupElement* element, int width);
void SetHeight(CMarkupElement* element, int height);
void SetText(CMarkupElement* textBlock, std::string_view utf8);
void SetSource(CMarkupElement* image, std::string_view fileUrlOrPath);
void SetBackground(CMarkupElement* element, COLORREF colour);
void SetForeground(CMarkupElement* element, COLORREF colour);

// Escapes & < > ' " so that outside text (user, file or network text) put
// into a markup string stays text.
std::string MarkupEscape(std::string_view text);

} // namespace markup
