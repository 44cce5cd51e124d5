#include "trimmer/ui/ContenDlg.h"

#include "trimmer/model/XML.h"
#include "trimmer/ui/ITrimmerOwner.h"

namespace trimmer {

CContenDlg::CContenDlg(ITrimmerOwner& owner, std::string exeFolder)
    : m_owner(owner), m_exeFolder(std::move(exeFolder)), m_list(m_exeFolder)
{
}

CContenDlg::~CContenDlg()
{
    DestroyWindow();
}

bool CContenDlg::Create(CWnd* parent)
{
    // 191 x 321 dialog units, as the list's place in the normal layout.
    if (CreateEx(0, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 286, 417), parent, IDD) == FALSE) {
        return false;
    }
    CRect client;
    GetClientRect(&client);
    if (!m_list.Create(client, this, LIST_ID)) {
        return false;
    }
    InitList();
    return true;
}

void CContenDlg::InitList()
{
    m_list.SetOwner(&m_owner);
    const std::string dots = m_exeFolder + "/images/Trimmer/";
    m_list.SetRowImages(dots + "dot1.png", dots + "dot2.png", dots + "dot3.png");
    std::vector<SSlideRow> rows;
    for (const SlideRecord& record : m_owner.GetPresentationModel().slides) {
        rows.push_back(SSlideRow{record.time, record.title, record.id});
    }
    m_list.SetRows(std::move(rows));
    FitList();
}

void CContenDlg::MoveWindow(const CRect& rect)
{
    CWnd::MoveWindow(rect);
    FitList();
}

void CContenDlg::SetFocus()
{
    if (m_list.GetSafeHwnd() != nullptr) {
        m_list.SetFocus();
    }
}

void CContenDlg::FitList()
{
    if (GetSafeHwnd() == nullptr || m_list.GetSafeHwnd() == nullptr) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    m_list.CWnd::MoveWindow(client);
    m_list.Invalidate();
}

LRESULT CContenDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(client, RGB(255, 255, 255));
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

} // namespace trimmer
