#include "slidewire/impress/ImpressSlideShow.h"

#include "framework/com/ComPtr.h"
#include "slidewire/impress/ImpressColor.h"
#include "slidewire/impress/ImpressMapping.h"
#include "slidewire/impress/ImpressSlide.h"

using namespace css;

CImpressSlideShow::CImpressSlideShow(uno::Reference<uno::XComponentContext> context,
                                     uno::Reference<presentation::XSlideShowController> controller)
    : m_context(std::move(context)), m_controller(std::move(controller))
{
}

HRESULT CImpressSlideShow::get_View(ISlideShowView** view)
{
    if (view == nullptr)
        return E_POINTER;
    AddRef();
    *view = this;
    return S_OK;
}

HRESULT CImpressSlideShow::get_Slide(ISlide** slide)
{
    if (slide == nullptr)
        return E_POINTER;
    *slide = nullptr;
    try {
        uno::Reference<drawing::XDrawPage> page = m_controller->getCurrentSlide();
        if (!page.is())
            return E_FAIL;
        auto current = CComPtr<CImpressSlide>::Adopt(new CImpressSlide(m_context, page));
        return current->QueryInterface(IID_ISlide, reinterpret_cast<void**>(slide));
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

HRESULT CImpressSlideShow::get_PointerType(PpSlideShowPointerType* pointerType)
{
    if (pointerType == nullptr)
        return E_POINTER;
    try {
        if (!m_controller->isRunning())
            return E_FAIL;
        *pointerType = CImpressMapping::PointerType(m_controller->getUsePen(), m_controller->getMouseVisible());
        return S_OK;
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

HRESULT CImpressSlideShow::get_PointerColor(IColorFormat** color)
{
    if (color == nullptr)
        return E_POINTER;
    auto pen = CComPtr<CImpressColor>::Adopt(new CImpressColor(m_controller));
    return pen->QueryInterface(IID_IColorFormat, reinterpret_cast<void**>(color));
}

void* CImpressSlideShow::FindInterface(const IID& iid)
{
    if (iid == IID_ISlideShowWindow)
        return static_cast<ISlideShowWindow*>(this);
    if (iid == IID_ISlideShowView)
        return static_cast<ISlideShowView*>(this);
    return nullptr;
}
