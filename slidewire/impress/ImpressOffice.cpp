#include "slidewire/impress/ImpressOffice.h"

#include "slidewire/impress/UnoText.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>

#include <glog/logging.h>

#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace css;

namespace {

constexpr std::chrono::milliseconds RETRY_INTERVAL{250};

// The document's file as a system path, or empty.
std::string SystemPathOf(const rtl::OUString& url)
{
    rtl::OUString path;
    if (url.isEmpty() || osl::FileBase::getSystemPathFromFileURL(url, path) != osl::FileBase::E_None)
        return {};
    return Utf8Of(path);
}

} // namespace

std::string CImpressOffice::PipeName()
{
    return "tavro-" + std::to_string(::getuid());
}

bool CImpressOffice::Open(const std::string& presentationPath, std::chrono::seconds limit, std::string* error)
{
    if (osl::FileBase::getFileURLFromSystemPath(UnoStringOf(presentationPath), m_documentUrl) !=
        osl::FileBase::E_None) {
        *error = "the file name cannot be given to the office";
        return false;
    }
    try {
        // The UNO runtime of this process comes from the office's own
        // installation, as the office's scripting bridges take it.
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" TAVRO_OFFICE_PROGRAM_DIR "/fundamentalrc", 0);
        m_localContext = cppu::defaultBootstrap_InitialComponentContext();
    } catch (const uno::Exception& e) {
        *error = "the UNO runtime cannot start: " + Utf8Of(e.Message);
        return false;
    }

    const bool attached = TryConnect();
    if (!attached && !StartOffice(presentationPath, error))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!m_desktop.is()) {
        if (std::chrono::steady_clock::now() > deadline) {
            *error = "the office does not accept connections on the pipe " + PipeName();
            return false;
        }
        std::this_thread::sleep_for(RETRY_INTERVAL);
        TryConnect();
    }

    try {
        if (attached) {
            // An office that runs already opens the presentation (or brings
            // an open one to the front).
            uno::Reference<frame::XComponentLoader> loader(m_desktop, uno::UNO_QUERY_THROW);
            loader->loadComponentFromURL(m_documentUrl, "_default", 0, {});
        }
        while ((m_document = FindDocument()).is() == false) {
            if (std::chrono::steady_clock::now() > deadline) {
                *error = "the office did not open " + presentationPath;
                return false;
            }
            std::this_thread::sleep_for(RETRY_INTERVAL);
        }
    } catch (const uno::Exception& e) {
        *error = "the office cannot open " + presentationPath + ": " + Utf8Of(e.Message);
        return false;
    }
    return true;
}

bool CImpressOffice::TryConnect()
{
    try {
        uno::Reference<bridge::XUnoUrlResolver> resolver = bridge::UnoUrlResolver::create(m_localContext);
        const rtl::OUString url = UnoStringOf("uno:pipe,name=" + PipeName() + ";urp;StarOffice.ComponentContext");
        uno::Reference<uno::XComponentContext> context(resolver->resolve(url), uno::UNO_QUERY_THROW);
        m_desktop = frame::Desktop::create(context);
        m_context = context;
        return true;
    } catch (const uno::Exception&) {
        // Nothing accepts on the pipe (yet).
        return false;
    }
}

bool CImpressOffice::StartOffice(const std::string& presentationPath, std::string* error)
{
    const char* program = std::getenv("TAVRO_SOFFICE");
    ProcessStartInfo info;
    info.Program = program != nullptr && *program != '\0' ? program : "soffice";
    info.Arguments = {"--accept=pipe,name=" + PipeName() + ";urp;", "--norestore", presentationPath};
    std::optional<CChildProcess> office = CProcess::Start(info);
    if (!office) {
        *error = "the office (" + info.Program + ") cannot be started";
        return false;
    }
    m_office.emplace(std::move(*office));
    return true;
}

uno::Reference<frame::XModel> CImpressOffice::FindDocument() const
{
    const std::string wanted = SystemPathOf(m_documentUrl);
    uno::Reference<container::XEnumeration> documents = m_desktop->getComponents()->createEnumeration();
    while (documents->hasMoreElements()) {
        uno::Reference<frame::XModel> model(documents->nextElement(), uno::UNO_QUERY);
        if (model.is() && SystemPathOf(model->getURL()) == wanted)
            return model;
    }
    return {};
}

bool CImpressOffice::FindDocumentAgain()
{
    try {
        m_document = FindDocument();
    } catch (const uno::Exception&) {
        m_document.clear();
    }
    return m_document.is();
}

bool CImpressOffice::IsAlive() const
{
    try {
        m_desktop->getCurrentFrame();
        return true;
    } catch (const uno::Exception&) {
        return false;
    }
}
