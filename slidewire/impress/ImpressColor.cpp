#include "slidewire/impress/ImpressColor.h"

#include "slidewire/impress/ImpressMapping.h"

using namespace css;

CImpressColor::CImpressColor(uno::Reference<presentation::XSlideShowController> controller)
    : m_controller(std::move(controller))
{
}

HRESULT CImpressColor::get_Type(MsoColorType* type)
{
    if (type == nullptr)
        return E_POINTER;
    *type = msoColorTypeRGB;
    return S_OK;
}

HRESULT CImpressColor::get_RGB(std::int32_t* rgb)
{
    if (rgb == nullptr)
        return E_POINTER;
    try {
        *rgb = CImpressMapping::ObjectModelColor(m_controller->getPenColor());
        return S_OK;
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

HRESULT CImpressColor::get_SchemeColor(PpColorSchemeIndex* index)
{
    if (index == nullptr)
        return E_POINTER;
    return E_NOTIMPL;
}

void* CImpressColor::FindInterface(const IID& iid)
{
    return iid == IID_IColorFormat ? static_cast<IColorFormat*>(this) : nullptr;
}
