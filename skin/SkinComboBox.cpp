#include "skin/SkinComboBox.h"

#include "skin/MemDCEx.h"
#include "skin/ProgramFolder.h"
#include "skin/SkinMessages.h"

#include "framework/system/Path.h"

#include "framework/gfx/Brush.h"

#include <algorithm>
#include <iterator>

CSkinComboBox::CSkinComboBox()
{
    CreateUIFont();
}

CSkinComboBox::~CSkinComboBox()
{
    // WM_DESTROY is handled here, so the window goes while this class still stands.
    if (OwnsWindow()) {
        DestroyWindow();
    }
}

BOOL CSkinComboBox::LoadPicture(std::unique_ptr<CImageEx>& picture, const std::string& path, const RECT* margins)
{
    // A fresh picture each time, so a later call replaces the earlier one.
    auto loaded = std::make_unique<CImageEx>();
    if (!loaded->LoadFromFile(path)) {
        picture.reset();
        if (m_hWnd != nullptr) {
            Invalidate();
        }
        return FALSE;
    }
    if (margins != nullptr) {
        loaded->SetMargins(*margins);
    }
    picture = std::move(loaded);
    if (m_hWnd != nullptr) {
        Invalidate();
    }
    return TRUE;
}

BOOL CSkinComboBox::SetFrameNormalImage(const std::string& path, const RECT* margins)
{
    return LoadPicture(m_pFrameNormal, path, margins);
}
BOOL CSkinComboBox::SetFrameDownImage(const std::string& path, const RECT* margins)
{
    return LoadPicture(m_pFrameDown, path, margins);
}
BOOL CSkinComboBox::SetArrowNormalImage(const std::string& path)
{
    return LoadPicture(m_pArrowNormal, path, nullptr);
}
BOOL CSkinComboBox::SetArrowHoverImage(const std::string& path)
{
    return LoadPicture(m_pArrowHover, path, nullptr);
}
BOOL CSkinComboBox::SetArrowDownImage(const std::string& path)
{
    return LoadPicture(m_pArrowDown, path, nullptr);
}

BOOL CSkinComboBox::SetStandardPictures(const std::string& frameFolder)
{
    const std::string images = CPath::Join(g_ExeDir, "images");
    const RECT margins{3, 3, 3, 3};
    const std::string frames = CPath::Join(images, frameFolder);
    const std::string arrows = CPath::Join(images, "ComboBox");
    const bool loaded[] = {
        SetFrameNormalImage(CPath::Join(frames, "frameBorderEffect_normalDraw.png"), &margins) != FALSE,
        SetFrameDownImage(CPath::Join(frames, "frameBorderEffect_mouseDownDraw.png"), &margins) != FALSE,
        SetArrowNormalImage(CPath::Join(arrows, "inputbtn_normal.png")) != FALSE,
        SetArrowHoverImage(CPath::Join(arrows, "inputbtn_normal.png")) != FALSE,
        SetArrowDownImage(CPath::Join(arrows, "inputbtn_down.png")) != FALSE,
    };
    return std::all_of(std::begin(loaded), std::end(loaded), [](bool ok) { return ok; }) ? TRUE : FALSE;
}

void CSkinComboBox::SetArrowWidth(int width)
{
    m_nArrowWidth = width;
    if (m_hWnd != nullptr) {
        Layout();
        Invalidate();
    }
}

void CSkinComboBox::MeasureItem(MEASUREITEMSTRUCT* item)
{
    if (item != nullptr) {
        item->itemHeight = static_cast<UINT>(m_nItemHeight);
    }
}

void CSkinComboBox::DrawItem(DRAWITEMSTRUCT* item)
{
    if (item == nullptr || (item->itemState & ODS_COMBOBOXEDIT) || m_listBox.m_hWnd == nullptr) {
        return;
    }
    m_listBox.DrawItem(item);
}

void CSkinComboBox::PreSubclassWindow()
{
    TakeOverParts();
    CComboBox::PreSubclassWindow();
}

void CSkinComboBox::TakeOverParts()
{
    COMBOBOXINFO info;
    if (!GetComboBoxInfo(&info)) {
        return;
    }
    if (info.hwndItem != nullptr && m_edit.m_hWnd == nullptr) {
        m_edit.m_hOwner = m_hWnd;
        m_edit.SubclassWindow(info.hwndItem);
    }
    if (info.hwndList != nullptr && m_listBox.m_hWnd == nullptr) {
        m_listBox.m_hOwner = m_hWnd;
        m_listBox.SubclassWindow(info.hwndList);
    }
    Layout();
}

void CSkinComboBox::Layout()
{
    CRect client;
    GetClientRect(&client);
    if (m_edit.m_hWnd != nullptr) {
        CRect edit;
        m_edit.GetWindowRect(&edit);
        ScreenToClient(&edit);
        // Centre the edit's text line in the field: trim the spare height from
        // both sides.
        CDC* dc = m_edit.GetDC();
        if (const CFont* font = m_edit.GetFont()) {
            dc->SelectObject(font);
        }
        TEXTMETRIC metrics;
        dc->GetTextMetrics(&metrics);
        m_edit.ReleaseDC(dc);
        const int spare = (edit.Height() - metrics.tmHeight - metrics.tmExternalLeading) / 2;
        edit.DeflateRect(0, spare);
        edit.right = client.right - m_nArrowWidth - 2;
        m_edit.MoveWindow(edit, FALSE);
    }
    m_rcArrow = CRect(client.right - m_nArrowWidth - 2, client.top, client.right - 2, client.bottom);
}

bool CSkinComboBox::HitTestArrow(int x, int y) const
{
    CRect client;
    GetClientRect(&client);
    if (GetStyle() & 0x1) {
        return client.PtInRect(CPoint(x, y)) != FALSE;
    }
    const int width = client.Width();
    const int height = client.Height();
    return y >= 1 && y <= height - 1 && x >= width - m_rcArrow.Width() - 1 && x <= width - 1;
}

void CSkinComboBox::Redraw()
{
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

CRect CSkinComboBox::ArrowDrawRect(const CRect& client) const
{
    if (m_pArrowNormal == nullptr) {
        return CRect();
    }
    const int height = m_pArrowNormal->GetHeight();
    const int right = client.right - 2;
    const int top = client.top + (client.Height() - height + 1) / 2;
    return CRect(right - m_nArrowWidth, top, right, top + height);
}

void CSkinComboBox::DrawListFrame()
{
    if (m_listBox.m_hWnd == nullptr || !m_listBox.IsWindowVisible()) {
        return;
    }
    CRect window;
    m_listBox.GetWindowRect(&window);
    CDC* dc = m_listBox.GetWindowDC();
    CBrush border(m_listBox.m_borderColour);
    dc->FrameRect(CRect(0, 0, window.Width(), window.Height()), &border);
    m_listBox.ReleaseDC(dc);
}

void CSkinComboBox::OnPaint()
{
    CPaintDC paint(this);
    CRect client;
    GetClientRect(&client);
    {
        CMemDCEx dc(RGB(255, 255, 255), client, &paint);
        const CRect arrow = ArrowDrawRect(client);
        DrawParentBackground(m_hWnd, &dc);
        const CImageEx* frame = m_pFrameNormal.get();
        if (m_bMouseInside && m_pFrameDown != nullptr) {
            frame = m_pFrameDown.get();
        }
        if (frame != nullptr) {
            frame->DrawNineGridStored(client, &dc);
        }
        const CImageEx* arrowPicture = m_bArrowPressed ? m_pArrowDown.get()
                                       : m_bArrowHover ? m_pArrowHover.get()
                                                       : m_pArrowNormal.get();
        if (arrowPicture != nullptr) {
            arrowPicture->DrawNineGridStored(arrow, &dc);
        }
    }
    DrawListFrame();
}

void CSkinComboBox::OnLButtonDown(const CPoint& point)
{
    SetFocus();
    if (m_edit.m_hWnd == nullptr) {
        return;
    }
    const HWND hwnd = m_hWnd;
    if (m_edit.IsReadOnly()) {
        m_bArrowPressed = true;
        ShowDropDown(!GetDroppedState());
        if (!IsWindow(hwnd)) {
            return;
        }
        m_edit.SendMessage(EM_SETSEL, 0, 0);
        m_edit.SendMessage(EM_SCROLLCARET);
    } else if (HitTestArrow(point.x, point.y)) {
        m_bArrowPressed = true;
        ShowDropDown(!GetDroppedState());
        if (!IsWindow(hwnd)) {
            return;
        }
    }
    RedrawWindow(&m_rcArrow, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSkinComboBox::OnMouseMove(const CPoint& point)
{
    bool redraw = false;
    if (!m_bTracking) {
        TRACKMOUSEEVENT track;
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = m_hWnd;
        ::TrackMouseEvent(&track);
        m_bTracking = true;
        m_bMouseInside = true;
        redraw = true;
    }
    const bool onArrow = HitTestArrow(point.x, point.y);
    if (onArrow != m_bArrowHover) {
        m_bArrowHover = onArrow;
        redraw = true;
    }
    if (redraw) {
        Redraw();
    }
}

bool CSkinComboBox::CursorOutsideWindow() const
{
    POINT cursor;
    GetCursorPos(&cursor);
    CRect window;
    GetWindowRect(&window);
    return !window.PtInRect(cursor);
}

void CSkinComboBox::OnMouseLeave()
{
    m_bTracking = false;
    // While the list is open the frame stays hot; closing the list clears it.
    if (m_listBox.m_hWnd != nullptr && m_listBox.IsWindowVisible()) {
        return;
    }
    if (CursorOutsideWindow()) {
        m_bMouseInside = false;
    }
    m_bArrowHover = false;
    Redraw();
}

void CSkinComboBox::OnEditEntered()
{
    if (!m_bMouseInside) {
        m_bMouseInside = true;
        Redraw();
    }
}

void CSkinComboBox::OnEditLeft()
{
    if (m_bMouseInside && CursorOutsideWindow()) {
        m_bMouseInside = false;
        Redraw();
    }
}

void CSkinComboBox::OnListHidden()
{
    m_bMouseInside = false;
    m_bArrowHover = false;
    m_bArrowPressed = false;
    Redraw();
}

LRESULT CSkinComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = Default();
        if (result != -1) {
            TakeOverParts();
        }
        return result;
    }
    case WM_DESTROY:
        m_pFrameNormal.reset();
        m_pFrameDown.reset();
        m_pArrowNormal.reset();
        m_pArrowHover.reset();
        m_pArrowDown.reset();
        return Default();
    case WM_SIZE:
    case CB_SETITEMHEIGHT: {
        // The combo lays its edit part out again after a new field height;
        // put it back where this control wants it.
        const LRESULT result = Default();
        Layout();
        return result;
    }
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return Default();
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return Default();
    case CSkinComboBox_Edit::WM_EDIT_ENTERED:
        OnEditEntered();
        return 0;
    case CSkinComboBox_Edit::WM_EDIT_LEFT:
        OnEditLeft();
        return 0;
    case CSkinComboBox_ListBox::WM_LIST_HIDDEN:
        OnListHidden();
        return 0;
    case CSkinComboBox_ListBox::WM_LIST_RBUTTONUP:
        if (CWnd* parent = GetParent()) {
            parent->PostMessage(WM_SKINCOMBO_NOTIFY, wParam, lParam);
        }
        return 0;
    default:
        return CComboBox::WindowProc(message, wParam, lParam);
    }
}
