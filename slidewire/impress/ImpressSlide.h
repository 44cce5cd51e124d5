#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/ISlide.h"

#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

// A slide (draw page) of the presentation with its shapes collection (one
// object answers both). The shapes come in z-order, as the object model
// gives them; the title is the slide's title text shape unless it is an
// empty placeholder. The office has no colour schemes.
class CImpressSlide final : public CComObject<ISlide, IShapes>
{
public:
    CImpressSlide(css::uno::Reference<css::uno::XComponentContext> context,
                  css::uno::Reference<css::drawing::XDrawPage> page);

    // The page's Number: its place in the presentation, counted from 1.
    HRESULT get_SlideIndex(std::int32_t* index) override;
    HRESULT get_Shapes(IShapes** shapes) override;
    HRESULT get_ColorScheme(IColorScheme** scheme) override;
    // Writes the picture through the office's graphic export to a file
    // beside path and renames it to path, so a reader never sees half a
    // picture. Only "JPG" is known.
    HRESULT Export(const std::string& path, const std::string& filterName, std::int32_t width,
                   std::int32_t height) override;

    HRESULT get_Count(std::int32_t* count) override;
    HRESULT Item(std::int32_t index, IShape** shape) override;
    HRESULT get_HasTitle(MsoTriState* hasTitle) override;
    HRESULT get_Title(IShape** title) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    // The title text shape that holds text, or null.
    css::uno::Reference<css::drawing::XShape> TitleShape() const;

    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::drawing::XDrawPage> m_page;
};
