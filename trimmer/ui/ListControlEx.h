#pragma once

#include "trimmer/model/CutRange.h"
#include "trimmer/model/SlideRecord.h"
#include "trimmer/ui/EditEx.h"
#include "trimmer/ui/ListBarGeometry.h"
#include "trimmer/ui/NodeOperation.h"
#include "trimmer/ui/OperationRecord.h"

#include "skin/ImageEx.h"

#include "framework/window/ListBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trimmer {

class CTitleTip;
class ITrimmerOwner;

// One row of the slide list: the time (HH:MM:SS), the title and the id text
// (the slide's number for a loaded slide, "0" for a node made since).
struct SSlideRow
{
    std::string time;
    std::string title;
    std::string id;

    friend bool operator==(const SSlideRow&, const SSlideRow&) = default;
};

// The slide list: 40-pixel owner-drawn rows of time and title in ascending
// time, kept in step with the presentation model's slide records. Nodes are
// created at the play time, renamed in place and deleted; each change is one
// record of the main window's operation log, which hands it back for undo
// and redo (rows and records are found by time and id, never by the row
// index the record was made at). The list draws its own 8-pixel scroll bar
// inside its client area while the rows do not fit.
class CListControlEx : public CListBox
{
public:
    static constexpr int ROW_HEIGHT = 40;
    static constexpr int BAR_WIDTH = 8;
    static constexpr UINT EDIT_ID = 12345;
    static constexpr int EDIT_INSET = 7;
    static constexpr int EDIT_WIDTH = 170;
    static constexpr UINT MENU_RENAME = 1125;
    static constexpr UINT MENU_DELETE = 1126;
    static constexpr const char* NEW_TITLE = "未命名";
    static constexpr const char* NEW_ID = "0";
    static constexpr int TIME_COLUMN_WIDTH = 90;
    static constexpr int TITLE_COLUMN_WIDTH = 300;
    static constexpr COLORREF SELECTED_BACKGROUND = RGB(81, 172, 190);
    static constexpr COLORREF HOT_BACKGROUND = RGB(212, 230, 234);
    static constexpr COLORREF IN_CUT_BACKGROUND = RGB(255, 255, 0);
    static constexpr COLORREF NORMAL_BACKGROUND = RGB(255, 255, 255);
    static constexpr COLORREF ROW_FILL = RGB(240, 240, 240);
    static constexpr COLORREF TRACK_COLOUR = RGB(245, 245, 245);

    explicit CListControlEx(std::string exeFolder);
    ~CListControlEx() override;

    BOOL Create(const RECT& rect, CWnd* parent, UINT id);
    // The main window; null until the host sets it, before any row exists.
    void SetOwner(ITrimmerOwner* owner) { m_owner = owner; }
    void SetRowImages(const std::string& normal, const std::string& selected, const std::string& hot);

    // Rows.
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    const SSlideRow& Row(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }
    const std::vector<SSlideRow>& Rows() const { return m_rows; }
    // Replaces every row; they are sorted by time, equal times keeping their order.
    void SetRows(std::vector<SSlideRow> rows);
    // The rectangle of a row's column (0 time, 1 title, 2 id), from the column widths.
    CRect LabelRect(int row, int column) const;
    int GetSelectedRow() const { return GetCurSel(); }

    // Editing.
    void CreateNode(std::int64_t milliseconds);
    void RenameNode(int row);
    void DeleteNode(int row);
    // Commits the rename edit's text: 0, or -1 when there is no owner.
    int OnEditCommit();
    void OnEditKillFocus();
    // Commits a pending rename (unless committed) and hides the edit.
    void CloseRenameEdit();
    bool IsRenameEditShown() const;
    int EditRow() const { return m_editRow; }
    CEditEx& RenameEdit() { return m_edit; }
    void UndoOperation(const COperationRecord& record);
    void RedoOperation(const COperationRecord& record);

    // Following playback.
    void UpdateCurrentTime(std::int64_t milliseconds);
    void SelectByTime();
    void ScrollToRow(int row);

    // The timeline's cuts: rows inside one are drawn in the in-cut colour.
    void SetCuts(const std::vector<CutRange>& cuts);
    bool IsInCut(const std::string& time) const;

    // The list's own scroll bar: there only while the rows do not fit.
    bool HasScrollBar() const;
    CRect TrackRect() const;
    CRect ThumbRect() const;
    int HotRow() const { return m_hotRow; }

    void DrawItem(DRAWITEMSTRUCT* item) override;
    void MeasureItem(MEASUREITEMSTRUCT* item) override;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct SDrag
    {
        bool active = false;
        int startY = 0;
        int startTop = 0;
    };

    std::vector<SlideRecord>* Records();
    SListBarGeometry Bar() const;
    int VisibleRows() const;
    int InsertRow(int index, const SSlideRow& row);
    void DeleteRow(int index);
    // The first row of that second or later; rows of equal time keep their order.
    int TimePlace(const std::string& time) const;
    int FindRow(const std::string& time, const std::string& id, const std::string& title) const;
    void OpenRenameEdit(int row);
    void HideRenameEdit();
    void ApplyNode(const SNodeOperation& operation, bool undo);
    void Push(const SNodeOperation& operation);

    void Paint();
    void DrawScrollBar(CDC& dc);
    void DrawCell(CDC& dc, const CRect& cell, int column, const SSlideRow& row, bool selected, bool hot);
    void OnLeftButtonDown(WPARAM keys, CPoint point);
    void OnMouseMove(WPARAM keys, CPoint point);
    void OnRightButtonDown(CPoint point);
    void ShowTip(CPoint point);

    std::string m_exeFolder;
    ITrimmerOwner* m_owner = nullptr;
    std::vector<SSlideRow> m_rows;
    std::vector<CutRange> m_cuts;
    CImageEx m_pictures[3]; // normal, selected, hot
    CImageEx m_thumb;
    CFont m_font;
    CFont m_selectedFont;
    // The time column's: as large as the row font while "00:00:00" fits.
    CFont m_timeFont;
    CFont m_selectedTimeFont;
    CEditEx m_edit;
    int m_editRow = -1;
    bool m_committed = true;
    int m_hotRow = -1;
    int m_tipRow = -1;
    int m_tipColumn = -1;
    SDrag m_drag;
    std::unique_ptr<CTitleTip> m_tip;
};

} // namespace trimmer
