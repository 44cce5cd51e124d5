#pragma once

#include "framework/system/Process.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <chrono>
#include <optional>
#include <string>

// The office the adapter works with: reached over UNO on the pipe
// "tavro-<uid>". When nothing accepts there, the office is started with
// --accept on that pipe and the presentation on its command line; an office
// already accepting there is attached to and opens the presentation itself.
// The program started is $TAVRO_SOFFICE when set, else "soffice".
class CImpressOffice
{
public:
    CImpressOffice() = default;
    CImpressOffice(const CImpressOffice&) = delete;
    CImpressOffice& operator=(const CImpressOffice&) = delete;

    // The pipe's name for this user.
    static std::string PipeName();

    // Connects (starting the office when needed) and finds the presentation
    // among the office's documents, waiting up to limit for the office to
    // come up and load it. False, with the reason in *error, when it failed.
    bool Open(const std::string& presentationPath, std::chrono::seconds limit, std::string* error);

    const css::uno::Reference<css::uno::XComponentContext>& Context() const { return m_context; }
    const css::uno::Reference<css::frame::XDesktop2>& Desktop() const { return m_desktop; }
    const css::uno::Reference<css::frame::XModel>& Document() const { return m_document; }

    // Looks for the presentation among the open documents again (after its
    // document was closed); true when it is open.
    bool FindDocumentAgain();
    // Whether the office still answers.
    bool IsAlive() const;

private:
    // One attempt at the pipe.
    bool TryConnect();
    bool StartOffice(const std::string& presentationPath, std::string* error);
    // The open document whose file is m_documentUrl's, or null.
    css::uno::Reference<css::frame::XModel> FindDocument() const;

    css::uno::Reference<css::uno::XComponentContext> m_localContext;
    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;
    css::uno::Reference<css::frame::XModel> m_document;
    rtl::OUString m_documentUrl;
    std::optional<CChildProcess> m_office;
};
