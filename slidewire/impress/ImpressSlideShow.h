#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/IPresentation.h"

#include <com/sun/star/presentation/XSlideShowController.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

// The window and view of a running show (one object answers both), over the
// show's controller: the slide shown, the pointer and the pen's colour.
class CImpressSlideShow final : public CComObject<ISlideShowWindow, ISlideShowView>
{
public:
    CImpressSlideShow(css::uno::Reference<css::uno::XComponentContext> context,
                      css::uno::Reference<css::presentation::XSlideShowController> controller);

    HRESULT get_View(ISlideShowView** view) override;
    HRESULT get_Slide(ISlide** slide) override;
    // Pen while the pen is on, none while the mouse is hidden, else arrow.
    HRESULT get_PointerType(PpSlideShowPointerType* pointerType) override;
    HRESULT get_PointerColor(IColorFormat** color) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::presentation::XSlideShowController> m_controller;
};
