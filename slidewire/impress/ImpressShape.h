#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/ISlide.h"

#include <com/sun/star/drawing/XShape.hpp>

// A shape of a slide with its text frame and text range (one object answers
// all three). A shape has a text frame when it holds text (XText); an empty
// placeholder has none to give.
class CImpressShape final : public CComObject<IShape, ITextFrame, ITextRange>
{
public:
    explicit CImpressShape(css::uno::Reference<css::drawing::XShape> shape);

    // A presentation placeholder the teacher has not filled in.
    static bool IsEmptyPlaceholder(const css::uno::Reference<css::drawing::XShape>& shape);

    HRESULT get_HasTextFrame(MsoTriState* hasTextFrame) override;
    HRESULT get_TextFrame(ITextFrame** textFrame) override;
    HRESULT get_HasText(MsoTriState* hasText) override;
    HRESULT get_TextRange(ITextRange** textRange) override;
    // Paragraphs separated by "\r", line breaks as "\v".
    HRESULT get_Text(std::string* text) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    css::uno::Reference<css::drawing::XShape> m_shape;
};
