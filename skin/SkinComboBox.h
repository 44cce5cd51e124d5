#pragma once

#include "skin/ImageEx.h"
#include "skin/SkinComboBox_Edit.h"
#include "skin/SkinComboBox_ListBox.h"
#include "skin/SkinControl.h"

#include "framework/window/ComboBox.h"

#include <memory>
#include <string>

// The picture-skinned drop-down combo box of the recorder (device choosers,
// the login name). It draws its frame (nine-grid) and arrow from pictures,
// takes over its edit part and drop list so that it can follow the mouse over
// all three windows, and draws the list items itself. Its frame is "hot"
// while the mouse is over the combo or its edit part, or the list is open.
// A combo whose edit part is read-only is a pick-only list: a press anywhere
// on it opens or closes the list. A right-button release over the list
// reaches the parent as WM_SKINCOMBO_NOTIFY (wParam = item index or -1).
class CSkinComboBox : public CComboBox, public ISkinControl
{
public:
    CSkinComboBox();
    ~CSkinComboBox() override;

    // Each loads its picture (the frames with their nine-grid margins, null
    // for none) and returns TRUE; a picture that cannot be loaded leaves
    // that part undrawn and returns FALSE.
    BOOL SetFrameNormalImage(const std::string& path, const RECT* margins);
    BOOL SetFrameDownImage(const std::string& path, const RECT* margins);
    BOOL SetArrowNormalImage(const std::string& path);
    BOOL SetArrowHoverImage(const std::string& path);
    BOOL SetArrowDownImage(const std::string& path);
    // The program's own look, from the program folder (g_ExeDir): the frames
    // images/<frameFolder>/frameBorderEffect_normalDraw.png and
    // _mouseDownDraw.png with margins of 3 ("ComboBox" for the device and
    // login combos, "Edit" for the media settings), the arrow
    // images/ComboBox/inputbtn_normal.png (normal and hover) and
    // inputbtn_down.png. TRUE when all five loaded.
    BOOL SetStandardPictures(const std::string& frameFolder);

    // The width of the arrow area at the right edge (17 at first).
    void SetArrowWidth(int width);
    int GetArrowWidth() const { return m_nArrowWidth; }
    // The height every list item gets when it is added (15 at first).
    void SetListItemHeight(int height) { m_nItemHeight = height; }

    // Whether a client point lies on the arrow (anywhere on a combo without an edit part).
    bool HitTestArrow(int x, int y) const;

    bool IsMouseInside() const { return m_bMouseInside; }
    bool IsArrowHover() const { return m_bArrowHover; }
    bool IsArrowPressed() const { return m_bArrowPressed; }
    const CRect& GetArrowRect() const { return m_rcArrow; }

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    // The drop list's items are drawn by the drop list.
    void DrawItem(DRAWITEMSTRUCT* item) override;

    CSkinComboBox_Edit m_edit;
    CSkinComboBox_ListBox m_listBox;

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL LoadPicture(std::unique_ptr<CImageEx>& picture, const std::string& path, const RECT* margins);
    void TakeOverParts();
    void Layout();
    void Redraw();
    CRect ArrowDrawRect(const CRect& client) const;
    void DrawListFrame();
    void OnPaint();
    void OnLButtonDown(const CPoint& point);
    void OnMouseMove(const CPoint& point);
    void OnMouseLeave();
    void OnEditEntered();
    void OnEditLeft();
    void OnListHidden();
    bool CursorOutsideWindow() const;

    std::unique_ptr<CImageEx> m_pFrameNormal;
    std::unique_ptr<CImageEx> m_pFrameDown;
    std::unique_ptr<CImageEx> m_pArrowNormal;
    std::unique_ptr<CImageEx> m_pArrowHover;
    std::unique_ptr<CImageEx> m_pArrowDown;
    bool m_bMouseInside = false;
    bool m_bTracking = false;
    bool m_bArrowPressed = false;
    bool m_bArrowHover = false;
    int m_nArrowWidth = 17;
    CRect m_rcArrow;
    int m_nItemHeight = 15;
};
