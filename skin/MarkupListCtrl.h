#pragma once

#include "skin/ImageEx.h"
#include "skin/PageToEdit.h"

#include "framework/gfx/Image.h"
#include "framework/window/ListBox.h"
#include "markup/MarkupContext.h"

#include <map>
#include <memory>
#include <string>

struct ListItemData;

// The list box behind the course lists: every row is a markup tree drawn
// into its row (the list is the rows' markup context), the system scroll bar
// gives way to a thin picture-drawn bar in an 8-pixel strip on the right of
// the window, and with two or more pages a 20-pixel paging strip at the
// bottom shows "page/count 页" between two buttons; a press on the page text
// opens a page-jump box above the strip. The derived lists fill the rows and
// turn the pages (PrevPage, NextPage); a jump (WM_PAGE_JUMP) scrolls the
// page's first row to the top.
//
// Creators choose the styles, usually WS_CHILD | WS_VISIBLE | WS_VSCROLL |
// LBS_OWNERDRAWVARIABLE | LBS_NOTIFY. Rows are ListItemData records owned by
// the list: deleting a row releases its tree and frees the record.
class CMarkupListCtrl : public CListBox, public CMarkupContext
{
public:
    static constexpr UINT PAGE_EDIT_ID = 1231;
    static constexpr COLORREF SELECTED_FILL = RGB(166, 175, 201);
    static constexpr COLORREF UNSELECTED_FILL = RGB(255, 255, 255);
    static constexpr COLORREF TRACK_FILL = RGB(245, 245, 245);
    static constexpr COLORREF PAGE_TEXT_COLOUR = RGB(34, 234, 112);
    static constexpr int BAR_WIDTH_PX = 8;
    static constexpr int PAGING_HEIGHT_PX = 20;
    // The system bar's room, moved outside the window.
    static constexpr int SYSTEM_BAR_PX = 17;
    static constexpr int PAGE_BUTTON_WIDTH_PX = 24;
    static constexpr int JUMP_BOX_WIDTH_PX = 80;

    CMarkupListCtrl();
    ~CMarkupListCtrl() override;

    // Parses the markup with the list's context into a new row; the row's
    // index, or LB_ERR when the markup does not parse.
    int AddMarkupItem(const std::string& markup);
    int AddMarkupItem(std::unique_ptr<ListItemData> data);
    // The same, the new row put at index (the rows from index on move down);
    // -1 appends.
    int InsertMarkupItem(int index, std::unique_ptr<ListItemData> data);
    ListItemData* GetItemRecord(int index) const;

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DeleteItem(DELETEITEMSTRUCT* item) override;

    // The 19-pixel variant of the bar (track and thumb pictures stretched);
    // the list's own handlers use the 8-pixel bar.
    virtual void DrawScrollTrack(CDC* dc);
    virtual void DrawScrollThumb(CDC* dc);
    // Draws the 8-pixel track and its thumb on the window; thumbScreen, during
    // a drag, is where the thumb is (screen coordinates).
    virtual void DrawScrollBar(const RECT* thumbScreen = nullptr);
    // Draws the paging strip (two or more pages only) and records its
    // previous-button, page-text and next-button rectangles.
    virtual void DrawPagingBar();
    // The page numbers in grey, in the bottom strip.
    virtual void DrawPageButtons();
    virtual void PrevPage() {}
    virtual void NextPage() {}

    void SetRowsPerPage(int rows) { m_rowsPerPage = rows; }
    // Stores the page count; crossing between one page and two or more makes
    // the window compute its client area again (the paging strip comes or goes).
    void SetPageCount(int count);
    void SetCurrentPage(int page) { m_currentPage = page; }
    int GetRowsPerPage() const { return m_rowsPerPage; }
    int GetCurrentPage() const { return m_currentPage; }
    int GetPageCount() const { return m_pageCount; }

    // A new image decoded from the program's embedded resource of that type
    // and id (the caller owns it); null when the resource is missing or no
    // picture. Nothing in the program calls it yet.
    virtual std::unique_ptr<CImage> LoadPngResource(unsigned id, const std::string& type);

    // The paging strip's rectangles in screen coordinates, as last drawn.
    const CRect& PrevButtonRect() const { return m_prevRect; }
    const CRect& PageTextRect() const { return m_pageTextRect; }
    const CRect& NextButtonRect() const { return m_nextRect; }
    CPageToEdit& PageEdit() { return m_pageEdit; }
    bool IsDragging() const { return m_dragging; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A WM_PAINT that fills the client area with background and draws the
    // visible rows through DrawItem, each clipped to its rectangle: for
    // lists whose rows leave room the fill shows through.
    void PaintRowsOver(COLORREF background);

private:
    struct SBar
    {
        CRect window; // window rectangle, screen coordinates
        int trackHeight = 0;
        int itemHeight = 0;
        int count = 0;
        int position = 0;
    };

    SBar BarState() const;
    bool HasPages() const { return m_pageCount >= 2; }
    const CImageEx& Picture(const std::string& relative);
    void RedrawFrame();
    void HideJumpBox();
    void MeasureAll();
    void OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(const CPoint& client);
    void OnMouseMove(WPARAM keys, const CPoint& client);
    void OnLButtonUp();
    void OnMouseWheel(WPARAM wParam);
    void OnPageJump(int page);
    void OnPagingClick(const CPoint& screen);
    void DrawThumb(CDC& dc, const CRect& thumb);
    void FreeAllRecords();
    // How many rows the client area shows from the top row on.
    int RowsShown() const;
    // Frees the kept pixels of rows more than a screenful from the shown ones.
    void DropFarPictures();

    int m_dragStartPosition = 0;
    CPoint m_dragStartPoint;
    bool m_dragging = false;
    int m_thumbHeight = 0;
    CRect m_dragStartThumb;
    int m_rowsPerPage = 0;
    int m_currentPage = 0;
    int m_pageCount = 0;
    CRect m_prevRect;
    CRect m_pageTextRect;
    CRect m_nextRect;
    CPageToEdit m_pageEdit;
    std::map<std::string, std::unique_ptr<CImageEx>> m_pictures;
};
