#include "framework/com/ComPropertyFrame.h"

#include "framework/com/ComModule.h"
#include "framework/com/ComPtr.h"
#include "framework/com/ComRuntime.h"
#include "framework/com/IClassFactory.h"
#include "framework/com/IPropertyPage.h"

#include "framework/window/Button.h"
#include "framework/window/Dialog.h"
#include "framework/window/Messages.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const UINT PROPERTY_FRAME_TEMPLATE = 0x7F10;
const UINT FIRST_TAB_ID = 0x7F20;
const int MARGIN = 8;
const int TAB_HEIGHT = 24;
const int BUTTON_WIDTH = 75;
const int BUTTON_HEIGHT = 24;

CComPtr<IPropertyPage> CreatePage(const CLSID& clsid)
{
    CComPtr<IPropertyPage> page;
    CComPtr<IClassFactory> factory;
    if (SUCCEEDED(CComModule::Instance().GetClassObject(clsid, IID_IClassFactory, factory.ReceiveVoid())))
        factory->CreateInstance(nullptr, IID_IPropertyPage, page.ReceiveVoid());
    if (!page)
        CComRuntime::CoCreateInstance(clsid, nullptr, IID_IPropertyPage, page.ReceiveVoid());
    return page;
}

class CPropertyFrame final : public CDialog
{
public:
    CPropertyFrame(CWnd* parent, std::vector<CComPtr<IPropertyPage>> pages, SIZE pageSize)
        : CDialog(PROPERTY_FRAME_TEMPLATE, parent), m_pages(std::move(pages)), m_pageSize(pageSize)
    {
    }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        for (size_t i = 0; i < m_pages.size(); ++i) {
            std::string title;
            SIZE size{};
            m_pages[i]->GetPageInfo(title, size);
            auto tab = std::make_unique<CButton>();
            int left = MARGIN + static_cast<int>(i) * (BUTTON_WIDTH + 2);
            tab->Create(title, WS_CHILD | WS_VISIBLE, CRect(left, MARGIN, left + BUTTON_WIDTH, MARGIN + TAB_HEIGHT),
                        this, FIRST_TAB_ID + static_cast<UINT>(i));
            m_tabs.push_back(std::move(tab));
        }
        ShowPage(0);
        return TRUE;
    }

    void OnOK() override
    {
        for (auto& page : m_pages)
            page->Apply();
        CloseAll();
        CDialog::OnOK();
    }

    void OnCancel() override
    {
        CloseAll();
        CDialog::OnCancel();
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) {
            UINT id = static_cast<UINT>(wParam & 0xFFFF);
            if (id >= FIRST_TAB_ID && id < FIRST_TAB_ID + m_pages.size()) {
                ShowPage(id - FIRST_TAB_ID);
                return 0;
            }
        }
        if (message == WM_DESTROY)
            CloseAll();
        return CDialog::WindowProc(message, wParam, lParam);
    }

private:
    void ShowPage(size_t index)
    {
        if (index >= m_pages.size())
            return;
        if (m_current < m_pages.size())
            m_pages[m_current]->Deactivate();
        m_current = index;
        int top = MARGIN * 2 + TAB_HEIGHT;
        m_pages[index]->Activate(this, CRect(MARGIN, top, MARGIN + m_pageSize.cx, top + m_pageSize.cy));
    }

    void CloseAll()
    {
        for (auto& page : m_pages) {
            page->Deactivate();
            page->SetObjects(nullptr);
        }
        for (auto& tab : m_tabs)
            tab->DestroyWindow();
        m_tabs.clear();
    }

    std::vector<CComPtr<IPropertyPage>> m_pages;
    std::vector<std::unique_ptr<CButton>> m_tabs;
    SIZE m_pageSize;
    size_t m_current = SIZE_MAX;
};

CDialogTemplate FrameTemplate(const std::string& caption, SIZE pageSize)
{
    int width = MARGIN * 2 + std::max<int>(pageSize.cx, 2 * BUTTON_WIDTH + MARGIN);
    int height = MARGIN * 4 + TAB_HEIGHT + pageSize.cy + BUTTON_HEIGHT;
    CDialogTemplate frame;
    frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    frame.caption = caption;
    frame.SetSizeInPixels(width, height);
    auto toDlu = [](int x, int y, int w, int h) {
        return RECT{CDialogTemplate::PixelsToDluX(x), CDialogTemplate::PixelsToDluY(y),
                    CDialogTemplate::PixelsToDluX(x + w), CDialogTemplate::PixelsToDluY(y + h)};
    };
    int buttonsTop = height - MARGIN - BUTTON_HEIGHT;
    frame.controls.push_back(
        DialogControlTemplate{"Button", "确定", IDOK, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 0,
                              toDlu(width - 2 * (BUTTON_WIDTH + MARGIN), buttonsTop, BUTTON_WIDTH, BUTTON_HEIGHT)});
    frame.controls.push_back(
        DialogControlTemplate{"Button", "取消", IDCANCEL, WS_CHILD | WS_VISIBLE, 0,
                              toDlu(width - BUTTON_WIDTH - MARGIN, buttonsTop, BUTTON_WIDTH, BUTTON_HEIGHT)});
    return frame;
}

} // namespace

HRESULT OleCreatePropertyFrame(CWnd* parent, const std::string& caption, IUnknown* object)
{
    auto specify = ComQuery<ISpecifyPropertyPages>(object, IID_ISpecifyPropertyPages);
    std::vector<CLSID> classes;
    if (!specify || FAILED(specify->GetPages(classes)) || classes.empty())
        return E_NOINTERFACE;

    std::vector<CComPtr<IPropertyPage>> pages;
    SIZE pageSize{0, 0};
    for (const CLSID& clsid : classes) {
        CComPtr<IPropertyPage> page = CreatePage(clsid);
        if (!page)
            continue;
        page->SetObjects(object);
        std::string title;
        SIZE size{};
        page->GetPageInfo(title, size);
        pageSize.cx = std::max(pageSize.cx, size.cx);
        pageSize.cy = std::max(pageSize.cy, size.cy);
        pages.push_back(page);
    }
    if (pages.empty())
        return REGDB_E_CLASSNOTREG;

    CDialogTemplate::Register(PROPERTY_FRAME_TEMPLATE, FrameTemplate(caption, pageSize));
    CPropertyFrame frame(parent, std::move(pages), pageSize);
    frame.DoModal();
    return S_OK;
}
