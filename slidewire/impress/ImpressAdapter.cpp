#include "slidewire/impress/ImpressAdapter.h"

#include "framework/system/EndSignalWatcher.h"
#include "framework/window/GuiApplication.h"
#include "framework/window/Wnd.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/presentation/XPresentation2.hpp>
#include <com/sun/star/presentation/XPresentationSupplier.hpp>

#include <glog/logging.h>

#include <cstdio>

using namespace css;

namespace {

constexpr std::chrono::seconds DOCUMENT_SEARCH_INTERVAL{1};

} // namespace

CImpressAdapter::CImpressAdapter(std::string presentationPath)
    : m_presentationPath(std::move(presentationPath)), m_poll([this] { Poll(); })
{
}

CImpressAdapter::~CImpressAdapter()
{
    m_poll.Stop();
    if (m_listener.is())
        m_listener->Detach();
    m_host.reset();
    m_loopLink.reset();
}

int CImpressAdapter::Run()
{
    std::string error;
    if (!m_office.Open(m_presentationPath, START_LIMIT, &error)) {
        std::fprintf(stderr, "slidewire-impress: %s\n", error.c_str());
        return EXIT_NO_OFFICE;
    }
    m_document = m_office.Document();
    m_loopLink = std::make_unique<CMessageLink>(m_loopReceiver);
    m_application = CComPtr<CImpressApplication>::Adopt(
        new CImpressApplication(m_office.Context(), CImpressApplication::ReadVersion(m_office.Context())));
    m_application->SetDocument(m_document);
    m_host = std::make_unique<CImpressAddInHost>(CComPtr<IApplication>(m_application.Get()));
    if (m_host->LoadAddIns() == 0)
        LOG(WARNING) << "No add-in could be loaded from the registry's add-in list; the shows are not reported.";

    // The add-ins' forms never show; closing one must not end the loop.
    CGuiApplication::SetQuitOnLastWindowClosed(false);
    m_endSignals = std::make_unique<CEndSignalWatcher>([this](int) { Finish(); });
    m_poll.Start(POLL_INTERVAL);
    RunMessageLoop();

    if (m_showRunning)
        EndShow();
    m_host->Shutdown();
    return EXIT_OFFICE_ENDED;
}

void CImpressAdapter::Poll()
{
    if (!m_document.is()) {
        LookForDocument();
        return;
    }
    try {
        uno::Reference<presentation::XSlideShowController> controller = RunningController();
        if (controller.is() && !m_showRunning)
            BeginShow(controller);
        else if (!controller.is() && m_showRunning)
            EndShow();
    } catch (const uno::Exception&) {
        // The document was closed, or the office is gone.
        if (m_showRunning)
            EndShow();
        m_document.clear();
        m_application->SetDocument({});
        m_nextDocumentSearch = std::chrono::steady_clock::now();
        LookForDocument();
    }
}

uno::Reference<presentation::XSlideShowController> CImpressAdapter::RunningController() const
{
    uno::Reference<presentation::XPresentationSupplier> supplier(m_document, uno::UNO_QUERY_THROW);
    uno::Reference<presentation::XPresentation2> show(supplier->getPresentation(), uno::UNO_QUERY_THROW);
    if (!show->isRunning())
        return {};
    uno::Reference<presentation::XSlideShowController> controller = show->getController();
    if (!controller.is() || !controller->isRunning())
        return {};
    return controller;
}

void CImpressAdapter::BeginShow(const uno::Reference<presentation::XSlideShowController>& controller)
{
    m_showRunning = true;
    m_controller = controller;
    m_lastSlide = 0;
    m_listener = new CSlideShowListener(m_loopLink.get(), {[this] { ReportSlideIfNew(); }, [this] { ReportBuild(); }});
    try {
        m_controller->addSlideShowListener(uno::Reference<presentation::XSlideShowListener>(m_listener.get()));
    } catch (const uno::Exception&) {
        LOG(WARNING) << "The show's slide changes cannot be listened to.";
    }
    m_application->FireSlideShowBegin();
    ReportSlideIfNew();
}

void CImpressAdapter::ReportSlideIfNew()
{
    if (!m_showRunning)
        return;
    try {
        uno::Reference<beans::XPropertySet> page(m_controller->getCurrentSlide(), uno::UNO_QUERY);
        sal_Int16 number = 0;
        if (!page.is() || !(page->getPropertyValue("Number") >>= number) || number == m_lastSlide)
            return;
        m_lastSlide = number;
    } catch (const uno::Exception&) {
        return;
    }
    m_application->FireSlideShowNextSlide();
}

void CImpressAdapter::ReportBuild()
{
    if (m_showRunning)
        m_application->FireSlideShowNextBuild();
}

void CImpressAdapter::EndShow()
{
    m_showRunning = false;
    if (m_listener.is()) {
        m_listener->Detach();
        try {
            m_controller->removeSlideShowListener(uno::Reference<presentation::XSlideShowListener>(m_listener.get()));
        } catch (const uno::Exception&) {
            // The show or the office is gone, and the listener with it.
        }
        m_listener.clear();
    }
    m_controller.clear();
    m_application->FireSlideShowEnd();
}

void CImpressAdapter::LookForDocument()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextDocumentSearch)
        return;
    m_nextDocumentSearch = now + DOCUMENT_SEARCH_INTERVAL;
    if (!m_office.IsAlive()) {
        Finish();
        return;
    }
    if (m_office.FindDocumentAgain()) {
        m_document = m_office.Document();
        m_application->SetDocument(m_document);
    }
}

void CImpressAdapter::Finish()
{
    m_poll.Stop();
    PostQuitMessage(EXIT_OFFICE_ENDED);
}
