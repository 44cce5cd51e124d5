#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/ConnectionPoint.h"
#include "slidewire/host/IApplication.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <string>

// The office's presentation program as the add-ins' Application object: its
// name, its version, the presentation the adapter shows, and the slide-show
// events the adapter fires through the connection point (DIID_EApplication).
// It has no command bars: the office's menus cannot be reached from outside
// it. Every member runs on the adapter's loop thread.
class CImpressApplication final : public CComObject<IApplication, IConnectionPointContainer>
{
public:
    CImpressApplication(css::uno::Reference<css::uno::XComponentContext> context, std::string version);

    // The presentation (null while its document is closed).
    void SetDocument(css::uno::Reference<css::frame::XModel> document) { m_document = std::move(document); }

    void FireSlideShowBegin();
    void FireSlideShowNextSlide();
    void FireSlideShowNextBuild();
    void FireSlideShowEnd();

    HRESULT get_Name(std::string* name) override;
    HRESULT get_Version(std::string* version) override;
    HRESULT get_ActivePresentation(IPresentation** presentation) override;
    HRESULT get_CommandBars(ICommandBars** commandBars) override;
    HRESULT FindConnectionPoint(const IID& iid, IConnectionPoint** point) override;

    // The version the office's configuration gives (ooSetupVersion, "7.4"),
    // empty when it cannot be read.
    static std::string ReadVersion(const css::uno::Reference<css::uno::XComponentContext>& context);

protected:
    void* FindInterface(const IID& iid) override;

private:
    void FireWithSlideShowWindow(DISPID event);

    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::frame::XModel> m_document;
    std::string m_version;
    CConnectionPoint m_events;
};
