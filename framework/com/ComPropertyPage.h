#pragma once

#include "framework/com/ComObject.h"
#include "framework/com/ComPtr.h"
#include "framework/com/IPropertyPage.h"

#include <memory>
#include <string>

class CWnd;
class CStatic;

// The base of a property page component: a page window with a caption and
// the controls CreateControls places (by default one static text).
class CComPropertyPage : public CComObject<IPropertyPage>
{
public:
    HRESULT SetObjects(IUnknown* object) override;
    HRESULT GetPageInfo(std::string& title, SIZE& size) override;
    HRESULT Activate(CWnd* parent, const RECT& position) override;
    HRESULT Deactivate() override;
    HRESULT Apply() override { return S_OK; }

    CWnd* PageWindow() const { return m_window.get(); }

protected:
    CComPropertyPage(std::string title, SIZE size, std::string text);
    ~CComPropertyPage() override;

    void* FindInterface(const IID& iid) override;
    virtual void CreateControls(CWnd& page);

    IUnknown* Object() const { return m_object.Get(); }

private:
    std::string m_title;
    SIZE m_size;
    std::string m_text;
    CComPtr<IUnknown> m_object;
    std::unique_ptr<CWnd> m_window;
    std::unique_ptr<CStatic> m_label;
};
