#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/IPresentation.h"

#include <com/sun/star/presentation/XSlideShowController.hpp>

// The pen's colour of a running show. The office has no colour schemes, so
// the colour is always an RGB value.
class CImpressColor final : public CComObject<IColorFormat>
{
public:
    explicit CImpressColor(css::uno::Reference<css::presentation::XSlideShowController> controller);

    HRESULT get_Type(MsoColorType* type) override;
    // Red in the low byte (the office's PenColor is 0x00RRGGBB).
    HRESULT get_RGB(std::int32_t* rgb) override;
    HRESULT get_SchemeColor(PpColorSchemeIndex* index) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    css::uno::Reference<css::presentation::XSlideShowController> m_controller;
};
