#include "slidewire/impress/ImpressApplication.h"

#include "framework/com/ComPtr.h"
#include "slidewire/impress/ImpressMapping.h"
#include "slidewire/impress/ImpressPresentation.h"
#include "slidewire/impress/UnoText.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>

using namespace css;

CImpressApplication::CImpressApplication(uno::Reference<uno::XComponentContext> context, std::string version)
    : m_context(std::move(context)), m_version(std::move(version)), m_events(*Identity(), DIID_EApplication)
{
}

std::string CImpressApplication::ReadVersion(const uno::Reference<uno::XComponentContext>& context)
{
    try {
        uno::Reference<lang::XMultiServiceFactory> provider = configuration::theDefaultProvider::get(context);
        beans::NamedValue path;
        path.Name = "nodepath";
        path.Value <<= rtl::OUString("/org.openoffice.Setup/Product");
        uno::Sequence<uno::Any> arguments(1);
        arguments.getArray()[0] <<= path;
        uno::Reference<container::XNameAccess> product(
            provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", arguments),
            uno::UNO_QUERY_THROW);
        rtl::OUString version;
        product->getByName("ooSetupVersion") >>= version;
        return Utf8Of(version);
    } catch (const uno::Exception&) {
        return {};
    }
}

void CImpressApplication::FireSlideShowBegin()
{
    FireWithSlideShowWindow(DISPID_SLIDESHOWBEGIN);
}

void CImpressApplication::FireSlideShowNextSlide()
{
    FireWithSlideShowWindow(DISPID_SLIDESHOWNEXTSLIDE);
}

void CImpressApplication::FireSlideShowNextBuild()
{
    FireWithSlideShowWindow(DISPID_SLIDESHOWNEXTBUILD);
}

void CImpressApplication::FireSlideShowEnd()
{
    auto presentation = CComPtr<CImpressPresentation>::Adopt(new CImpressPresentation(m_context, m_document));
    m_events.Fire(DISPID_SLIDESHOWEND, {CVariant(static_cast<IUnknown*>(presentation.Get()))});
}

void CImpressApplication::FireWithSlideShowWindow(DISPID event)
{
    auto presentation = CComPtr<CImpressPresentation>::Adopt(new CImpressPresentation(m_context, m_document));
    CComPtr<ISlideShowWindow> window;
    presentation->get_SlideShowWindow(window.Receive());
    m_events.Fire(event, {CVariant(static_cast<IUnknown*>(window.Get()))});
}

HRESULT CImpressApplication::get_Name(std::string* name)
{
    if (name == nullptr)
        return E_POINTER;
    *name = CImpressMapping::HOST_NAME;
    return S_OK;
}

HRESULT CImpressApplication::get_Version(std::string* version)
{
    if (version == nullptr)
        return E_POINTER;
    *version = m_version;
    return S_OK;
}

HRESULT CImpressApplication::get_ActivePresentation(IPresentation** presentation)
{
    if (presentation == nullptr)
        return E_POINTER;
    *presentation = nullptr;
    if (!m_document.is())
        return E_FAIL;
    auto active = CComPtr<CImpressPresentation>::Adopt(new CImpressPresentation(m_context, m_document));
    return active->QueryInterface(IID_IPresentation, reinterpret_cast<void**>(presentation));
}

HRESULT CImpressApplication::get_CommandBars(ICommandBars** commandBars)
{
    if (commandBars == nullptr)
        return E_POINTER;
    *commandBars = nullptr;
    return E_NOTIMPL;
}

HRESULT CImpressApplication::FindConnectionPoint(const IID& iid, IConnectionPoint** point)
{
    if (point == nullptr)
        return E_POINTER;
    *point = nullptr;
    if (iid != DIID_EApplication)
        return CONNECT_E_NOCONNECTION;
    m_events.AddRef();
    *point = &m_events;
    return S_OK;
}

void* CImpressApplication::FindInterface(const IID& iid)
{
    if (iid == IID_IApplication)
        return static_cast<IApplication*>(this);
    if (iid == IID_IConnectionPointContainer)
        return static_cast<IConnectionPointContainer*>(this);
    return nullptr;
}
