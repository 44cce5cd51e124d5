#include "slidewire/impress/ImpressPresentation.h"

#include "framework/com/ComPtr.h"
#include "slidewire/impress/ImpressSlideShow.h"
#include "slidewire/impress/UnoText.h"

#include <com/sun/star/presentation/XPresentation2.hpp>
#include <com/sun/star/presentation/XPresentationSupplier.hpp>
#include <osl/file.hxx>

using namespace css;

CImpressPresentation::CImpressPresentation(uno::Reference<uno::XComponentContext> context,
                                           uno::Reference<frame::XModel> document)
    : m_context(std::move(context)), m_document(std::move(document))
{
}

HRESULT CImpressPresentation::get_FullName(std::string* fullName)
{
    if (fullName == nullptr)
        return E_POINTER;
    try {
        const rtl::OUString url = m_document.is() ? m_document->getURL() : rtl::OUString();
        rtl::OUString path;
        if (!url.isEmpty() && osl::FileBase::getSystemPathFromFileURL(url, path) != osl::FileBase::E_None)
            return E_FAIL;
        *fullName = Utf8Of(path);
        return S_OK;
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

HRESULT CImpressPresentation::get_SlideShowWindow(ISlideShowWindow** window)
{
    if (window == nullptr)
        return E_POINTER;
    *window = nullptr;
    try {
        uno::Reference<presentation::XPresentationSupplier> supplier(m_document, uno::UNO_QUERY_THROW);
        uno::Reference<presentation::XPresentation2> show(supplier->getPresentation(), uno::UNO_QUERY_THROW);
        uno::Reference<presentation::XSlideShowController> controller = show->getController();
        if (!controller.is() || !controller->isRunning())
            return E_FAIL;
        auto slideShow = CComPtr<CImpressSlideShow>::Adopt(new CImpressSlideShow(m_context, controller));
        return slideShow->QueryInterface(IID_ISlideShowWindow, reinterpret_cast<void**>(window));
    } catch (const uno::Exception&) {
        return E_FAIL;
    }
}

void* CImpressPresentation::FindInterface(const IID& iid)
{
    return iid == IID_IPresentation ? static_cast<IPresentation*>(this) : nullptr;
}
