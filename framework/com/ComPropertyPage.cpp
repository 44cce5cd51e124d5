#include "framework/com/ComPropertyPage.h"

#include "framework/window/Messages.h"
#include "framework/window/Static.h"
#include "framework/window/Wnd.h"

CComPropertyPage::CComPropertyPage(std::string title, SIZE size, std::string text)
    : m_title(std::move(title)), m_size(size), m_text(std::move(text))
{
}

CComPropertyPage::~CComPropertyPage()
{
    Deactivate();
}

void* CComPropertyPage::FindInterface(const IID& iid)
{
    return iid == IID_IPropertyPage ? static_cast<IPropertyPage*>(this) : nullptr;
}

HRESULT CComPropertyPage::SetObjects(IUnknown* object)
{
    m_object = CComPtr<IUnknown>(object);
    return S_OK;
}

HRESULT CComPropertyPage::GetPageInfo(std::string& title, SIZE& size)
{
    title = m_title;
    size = m_size;
    return S_OK;
}

HRESULT CComPropertyPage::Activate(CWnd* parent, const RECT& position)
{
    if (parent == nullptr)
        return E_INVALIDARG;
    if (m_window)
        return S_OK;
    m_window = std::make_unique<CWnd>();
    if (!m_window->CreateEx(0, m_title, WS_CHILD | WS_VISIBLE, position, parent, 0)) {
        m_window.reset();
        return E_FAIL;
    }
    CreateControls(*m_window);
    return S_OK;
}

HRESULT CComPropertyPage::Deactivate()
{
    if (m_label) {
        m_label->DestroyWindow();
        m_label.reset();
    }
    if (m_window) {
        m_window->DestroyWindow();
        m_window.reset();
    }
    return S_OK;
}

void CComPropertyPage::CreateControls(CWnd& page)
{
    CRect client;
    page.GetClientRect(&client);
    m_label = std::make_unique<CStatic>();
    m_label->Create(m_text, WS_CHILD | WS_VISIBLE, CRect(12, 12, client.right - 12, client.bottom - 12), &page);
}
