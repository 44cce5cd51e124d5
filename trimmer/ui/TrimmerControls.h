#pragma once

#include "trimmer/ui/TrimmerLayout.h"

#include "trimmer/widgets/CommonButton.h"
#include "trimmer/widgets/MarkupStatic.h"
#include "trimmer/widgets/PlayPauseButton.h"
#include "trimmer/widgets/TimeEx.h"

#include "framework/window/Static.h"

#include <cstdint>
#include <string>

class CWnd;

namespace trimmer {

// The controls of the clip editor's main window that are not its parts: the
// title bar with its buttons, the two panes the players draw into with their
// bars, play buttons, steps and time displays, and the toolbar with the save
// button. It builds them as children of the window, places them by the
// window's layout and shows the states the window gives them.
class CTrimmerControls
{
public:
    static constexpr UINT LEFT_PANE_ID = 1001;
    static constexpr UINT RIGHT_PANE_ID = 1002;
    static constexpr int TOOL_COUNT = 11;

    // exeFolder: the program folder the pictures come from.
    explicit CTrimmerControls(std::string exeFolder);

    // Creates every control as a child of the window, at the layout's places;
    // the title strip shows the presentation title. The tools that need a
    // selection, a mark or the log start disabled.
    void Build(CWnd& parent, const STrimmerLayout& layout, const std::string& presentationTitle);
    // Moves every control to the layout's places; 裁剪 is enabled only for a marked range.
    void Place(const STrimmerLayout& layout, bool rangeMarked);

    // The maximise button's pictures: restore while maximised.
    void ShowMaximisedLook(bool maximised);
    // Both play/pause buttons in the look of the state, shown.
    void ShowPlayLook(BYTE state);
    void ShowCurrentTime(std::int64_t milliseconds);
    void ShowTotalTime(std::int64_t milliseconds);

    // The toolbar button that sends a command, or null.
    CCommonButton* ToolButton(UINT command);
    // Enables or disables the toolbar button of the command, when there is one.
    void EnableTool(UINT command, bool enable);

    HWND LeftPane() const { return m_leftPane.GetSafeHwnd(); }
    HWND RightPane() const { return m_rightPane.GetSafeHwnd(); }
    CPlayPauseButton& LeftPlayButton() { return m_leftPlay; }
    CPlayPauseButton& RightPlayButton() { return m_rightPlay; }
    TimeEx& CurrentTimeDisplay() { return m_currentTime; }
    TimeEx& TotalTimeDisplay() { return m_totalTime; }

private:
    void BuildTitleBar(const STrimmerLayout& g, const std::string& presentationTitle);
    void BuildLeftColumn(const STrimmerLayout& g);
    void BuildRightArea(const STrimmerLayout& g);
    void BuildToolbar(const STrimmerLayout& g);
    void CreateStatic(CMarkupStatic& control, const CRect& rect, const std::string& markupText);
    void CreateButton(CCommonButton& button, const CRect& rect, UINT message, const std::string& caption,
                      const std::string& normal, const std::string& hover, const std::string& disabled);
    void CreatePlayButton(CPlayPauseButton& button, const CRect& rect);
    void CreateTimeDisplay(TimeEx& display, const CRect& rect);
    std::string TitleStripMarkup(const std::string& presentationTitle) const;

    std::string m_exeFolder;
    CWnd* m_parent = nullptr;

    CMarkupStatic m_titleBar;
    CMarkupStatic m_titleStrip;
    CCommonButton m_closeButton;
    CCommonButton m_maxButton;
    CCommonButton m_minButton;
    CMarkupStatic m_leftPanel;
    CMarkupStatic m_leftFrame;
    CStatic m_leftPane;
    CMarkupStatic m_leftBar;
    CPlayPauseButton m_leftPlay;
    CMarkupStatic m_rightFrame;
    CStatic m_rightPane;
    CMarkupStatic m_rightBar;
    CPlayPauseButton m_rightPlay;
    CCommonButton m_backward;
    CCommonButton m_forward;
    TimeEx m_currentTime;
    CMarkupStatic m_timeSeparator;
    TimeEx m_totalTime;
    CMarkupStatic m_toolbar;
    CMarkupStatic m_nodeLabel;
    CMarkupStatic m_cutLabel;
    CCommonButton m_tools[TOOL_COUNT];
    CMarkupStatic m_lowerPanel;
    CCommonButton m_saveButton;
};

} // namespace trimmer
