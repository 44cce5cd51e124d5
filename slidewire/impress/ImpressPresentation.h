#pragma once

#include "framework/com/ComObject.h"
#include "slidewire/host/IPresentation.h"

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

// The presentation document: its file and its running slide show.
class CImpressPresentation final : public CComObject<IPresentation>
{
public:
    CImpressPresentation(css::uno::Reference<css::uno::XComponentContext> context,
                         css::uno::Reference<css::frame::XModel> document);

    // The document's file as a path; empty for a document never saved.
    HRESULT get_FullName(std::string* fullName) override;
    // Fails while no show of the document runs.
    HRESULT get_SlideShowWindow(ISlideShowWindow** window) override;

protected:
    void* FindInterface(const IID& iid) override;

private:
    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::frame::XModel> m_document;
};
