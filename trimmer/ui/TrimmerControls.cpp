#include "trimmer/ui/TrimmerControls.h"

#include "trimmer/ui/TrimmerMessages.h"

#include "markup/Markup.h"

namespace trimmer {

namespace {

// The toolbar, in the order of its table: message, caption, pictures (normal, hover, disabled).
struct SToolButton
{
    UINT message;
    const char* caption;
    const char* normal;
    const char* hover;
    const char* disabled;
};
constexpr SToolButton TOOL_BUTTONS[CTrimmerControls::TOOL_COUNT] = {
    {TM_CREATE_NODE, "创建节点", "tool_add.png", "tool_add_hover.png", "tool_add_dis.png"},
    {TM_DELETE_NODE, "删除节点", "tool_delete.png", "tool_delete_hover.png", "tool_delete_no.png"},
    {TM_RENAME_NODE, "重命名", "tool_edit.png", "tool_edit_hover.png", "tool_edit_no.png"},
    {TM_DESIGN_START_NODE, "标记起点", "tool_start.png", "tool_start_hover.png", "tool_start_dis.png"},
    {TM_DESIGN_END_NODE, "标记终点", "tool_end.png", "tool_end_hover.png", "tool_end_dis.png"},
    {TM_DESIGN_CUT_OFF, "裁剪", "tool_cut.png", "tool_cut_hover.png", "tool_cut_no.png"},
    {TM_UNDO, "撤销", "tool_cancel.png", "tool_cancel_hover.png", "tool_cancel_no.png"},
    {TM_REDO, "恢复", "tool_resume.png", "tool_resume_hover.png", "tool_resume_no.png"},
    {TM_ZOOM_IN, "放大", "btnTimeZoomIn_n.png", "btnTimeZoomIn_h.png", "btnTimeZoomIn_d.png"},
    {TM_ZOOM_OUT, "缩小", "btnTimeZoomOut_n.png", "btnTimeZoomOut_h.png", "btnTimeZoomOut_d.png"},
    {TM_RESTORE_BACKUP, "还原", "btnBackup_n.png", "btnBackup_h.png", "btnBackup_d.png"},
};
// Disabled when the toolbar is built.
constexpr UINT DISABLED_AT_START[] = {TM_DELETE_NODE, TM_RENAME_NODE, TM_DESIGN_END_NODE, TM_UNDO, TM_REDO};

constexpr UINT DECORATION_ID = 0xFFFF;

std::string Escaped(const std::string& text)
{
    return markup::MarkupEscape(text);
}

std::string Box(const char* background, const char* border = nullptr)
{
    std::string text = "<Border Background='" + std::string(background) + "'";
    if (border != nullptr) {
        text += " BorderBrush='" + std::string(border) + "' BorderThickness='1'";
    }
    return text + "/>";
}

} // namespace

CTrimmerControls::CTrimmerControls(std::string exeFolder) : m_exeFolder(std::move(exeFolder)) {}

void CTrimmerControls::CreateStatic(CMarkupStatic& control, const CRect& rect, const std::string& markupText)
{
    control.SetExeFolder(m_exeFolder);
    control.Create("", WS_CHILD | WS_VISIBLE, rect, m_parent, DECORATION_ID);
    control.SetMarkupText(markupText);
}

void CTrimmerControls::CreateButton(CCommonButton& button, const CRect& rect, UINT message, const std::string& caption,
                                    const std::string& normal, const std::string& hover, const std::string& disabled)
{
    button.SetExeFolder(m_exeFolder);
    button.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, m_parent, message);
    button.SetImages(normal, hover, disabled);
    button.SetText(caption);
    button.m_message = message;
    button.UpdateMarkup();
}

void CTrimmerControls::CreatePlayButton(CPlayPauseButton& button, const CRect& rect)
{
    button.SetExeFolder(m_exeFolder);
    button.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, m_parent, DECORATION_ID);
    button.SetImages("/images/Trimmer/play_n.png", "/images/Trimmer/play_h.png", "/images/Trimmer/pause_n.png",
                     "/images/Trimmer/pause_h.png");
    button.m_pictureWidth = rect.Width();
    button.m_pictureHeight = rect.Height();
    button.m_message = TM_PLAY_PAUSE;
    button.Refresh();
    button.ShowWindow(SW_SHOW);
}

void CTrimmerControls::CreateTimeDisplay(TimeEx& display, const CRect& rect)
{
    display.SetExeFolder(m_exeFolder);
    display.Create("", WS_CHILD | WS_VISIBLE, rect, m_parent, DECORATION_ID);
    display.background = ColourText(RGB(40, 47, 53));
    display.hasBackground = true;
    display.SetFont("Microsoft YaHei");
    display.SetTime(0);
    display.Refresh();
}

std::string CTrimmerControls::TitleStripMarkup(const std::string& presentationTitle) const
{
    return "<Grid><Image Source='" + PictureSource(m_exeFolder, "/images/Trimmer/title_bg.png") +
           "' Stretch='Fill'/><TextBlock Text='" + Escaped(presentationTitle) +
           "' Foreground='#888888' FontSize='16' FontFamily='Microsoft YaHei' TextAlignment='Center' "
           "VerticalAlignment='Center' TextTrimming='CharacterEllipsis'/></Grid>";
}

void CTrimmerControls::BuildTitleBar(const STrimmerLayout& g, const std::string& presentationTitle)
{
    CreateStatic(m_titleBar, g.titleBar,
                 "<StackPanel Orientation='Horizontal' Background='#384046'><Image Source='" +
                     PictureSource(m_exeFolder, "/images/Trimmer/LoGo.png") +
                     "' Width='36' Height='36' Margin='20,6,0,6'/><TextBlock Text='铭学课件编辑器' "
                     "Foreground='#5cdaf1' FontSize='20' FontFamily='Microsoft YaHei' VerticalAlignment='Center' "
                     "Margin='10,0,0,0'/></StackPanel>");
    CreateStatic(m_titleStrip, g.titleStrip, TitleStripMarkup(presentationTitle));
    CreateButton(m_closeButton, g.closeButton, TM_EXIT_CONFIRM, "", "shut_ico1.png", "shut_ico2.png", "");
    CreateButton(m_maxButton, g.maxButton, TM_MAX_RESTORE, "", "max_ico1.png", "max_ico2.png", "");
    CreateButton(m_minButton, g.minButton, TM_MINIMIZE, "", "min_ico1.png", "min_ico2.png", "");
}

void CTrimmerControls::BuildLeftColumn(const STrimmerLayout& g)
{
    CreateStatic(m_leftPanel, g.leftPanel, Box("#f5f5f5", "#dfdfdf"));
    CreateStatic(m_leftFrame, g.leftPane, Box("#242527"));
    m_leftPane.Create("", WS_CHILD | WS_VISIBLE, g.leftPane, m_parent, LEFT_PANE_ID);
    CreateStatic(m_leftBar, g.leftBar, Box("#282f35"));
    CreatePlayButton(m_leftPlay, g.leftPlay);
}

void CTrimmerControls::BuildRightArea(const STrimmerLayout& g)
{
    CreateStatic(m_rightFrame, g.rightPane, Box("#242527"));
    m_rightPane.Create("", WS_CHILD | WS_VISIBLE, g.rightPane, m_parent, RIGHT_PANE_ID);
    CreateStatic(m_rightBar, g.rightBar, Box("#282f35"));
    CreatePlayButton(m_rightPlay, g.rightPlay);
    CreateButton(m_backward, g.backward, TM_PREV_SECOND, "", "backward.png", "backward_h.png", "");
    CreateButton(m_forward, g.forward, TM_NEXT_SECOND, "", "forward.png", "forward_h.png", "");
    CreateTimeDisplay(m_currentTime, g.currentTime);
    CreateStatic(m_timeSeparator, g.timeSeparator,
                 "<StackPanel Orientation='Horizontal' Background='#282F35'><TextBlock Text='/' "
                 "Foreground='#54585b' FontSize='13' FontFamily='Microsoft YaHei' "
                 "VerticalAlignment='Center'/></StackPanel>");
    CreateTimeDisplay(m_totalTime, g.totalTime);
}

void CTrimmerControls::BuildToolbar(const STrimmerLayout& g)
{
    CreateStatic(m_lowerPanel, g.lowerPanel, Box("#fafafa", "#dfdfdf"));
    CreateStatic(m_toolbar, g.toolbar,
                 "<Grid Background='#f5f5f5'><Image Source='" +
                     PictureSource(m_exeFolder, "/images/Trimmer/toolbar_bg.png") +
                     "' Stretch='Fill'/><Canvas><Rectangle Canvas.Left='245' Canvas.Top='8' Width='1' Height='26' "
                     "Fill='#e5e5e5'/><Rectangle Canvas.Left='440' Canvas.Top='8' Width='1' Height='26' "
                     "Fill='#e5e5e5'/></Canvas></Grid>");
    const std::string label = "' Foreground='#54585b' FontSize='13' FontFamily='Microsoft YaHei' "
                              "VerticalAlignment='Center'/></StackPanel>";
    CreateStatic(m_nodeLabel, g.nodeLabel,
                 "<StackPanel Orientation='Horizontal' VerticalAlignment='Center'><TextBlock Text='目录编辑" + label);
    CreateStatic(m_cutLabel, g.cutLabel,
                 "<StackPanel Orientation='Horizontal' VerticalAlignment='Center'><TextBlock Text='视频剪辑" + label);
    for (int i = 0; i < TOOL_COUNT; ++i) {
        const SToolButton& tool = TOOL_BUTTONS[i];
        CCommonButton& button = m_tools[i];
        CreateButton(button, CRect(g.toolX[i], g.toolY, g.toolX[i] + 30, g.toolY + 30), tool.message, "", tool.normal,
                     tool.hover, tool.disabled);
        // The caption is the button's hover tip.
        button.SetHintText(tool.caption);
    }
    for (UINT command : DISABLED_AT_START) {
        ToolButton(command)->Enable(false);
    }
    CreateButton(m_saveButton, g.saveButton, TM_SAVE, "保存", "save_btn.png", "", "");
    m_saveButton.SetTextStyle(RGB(255, 255, 255), 20, "Microsoft YaHei");
    m_saveButton.UpdateMarkup();
}

void CTrimmerControls::Build(CWnd& parent, const STrimmerLayout& layout, const std::string& presentationTitle)
{
    m_parent = &parent;
    BuildTitleBar(layout, presentationTitle);
    BuildLeftColumn(layout);
    BuildRightArea(layout);
    BuildToolbar(layout);
}

void CTrimmerControls::Place(const STrimmerLayout& g, bool rangeMarked)
{
    // Left column.
    m_leftPanel.MoveWindow(g.leftPanel);
    m_leftFrame.MoveWindow(g.leftPane);
    m_leftPane.MoveWindow(g.leftPane);
    m_leftBar.MoveWindow(g.leftBar);
    m_leftPlay.MoveWindow(g.leftPlay);
    // Title bar.
    m_titleBar.MoveWindow(g.titleBar);
    m_titleStrip.MoveWindow(g.titleStrip);
    m_closeButton.MoveWindow(g.closeButton);
    m_maxButton.MoveWindow(g.maxButton);
    m_minButton.MoveWindow(g.minButton);
    m_maxButton.UpdateMarkup();
    // Right area.
    m_rightFrame.MoveWindow(g.rightPane);
    m_rightPane.MoveWindow(g.rightPane);
    m_rightBar.MoveWindow(g.rightBar);
    m_rightPlay.MoveWindow(g.rightPlay);
    m_backward.MoveWindow(g.backward);
    m_forward.MoveWindow(g.forward);
    m_currentTime.MoveWindow(g.currentTime);
    m_timeSeparator.MoveWindow(g.timeSeparator);
    m_totalTime.MoveWindow(g.totalTime);
    m_currentTime.Refresh();
    m_totalTime.Refresh();
    // Toolbar.
    m_toolbar.MoveWindow(g.toolbar);
    m_nodeLabel.MoveWindow(g.nodeLabel);
    m_cutLabel.MoveWindow(g.cutLabel);
    for (int i = 0; i < TOOL_COUNT; ++i) {
        m_tools[i].MoveWindow(g.toolX[i], g.toolY, 30, 30);
    }
    // 裁剪 is there only for a marked range.
    ToolButton(TM_DESIGN_CUT_OFF)->Enable(rangeMarked);
    m_lowerPanel.MoveWindow(g.lowerPanel);
    m_saveButton.MoveWindow(g.saveButton);
    m_saveButton.UpdateMarkup();
}

void CTrimmerControls::ShowMaximisedLook(bool maximised)
{
    if (maximised) {
        m_maxButton.SetImages("restore_ico1.png", "restore_ico2.png", "");
    } else {
        m_maxButton.SetImages("max_ico1.png", "max_ico2.png", "");
    }
}

void CTrimmerControls::ShowPlayLook(BYTE state)
{
    for (CPlayPauseButton* button : {&m_leftPlay, &m_rightPlay}) {
        button->m_state = state;
        button->Refresh();
        if (button->GetSafeHwnd() != nullptr) {
            button->ShowWindow(SW_SHOW);
        }
    }
}

void CTrimmerControls::ShowCurrentTime(std::int64_t milliseconds)
{
    m_currentTime.SetTime(milliseconds);
    m_currentTime.Refresh();
}

void CTrimmerControls::ShowTotalTime(std::int64_t milliseconds)
{
    m_totalTime.SetTime(milliseconds);
    m_totalTime.Refresh();
}

CCommonButton* CTrimmerControls::ToolButton(UINT command)
{
    for (int i = 0; i < TOOL_COUNT; ++i) {
        if (TOOL_BUTTONS[i].message == command) {
            return &m_tools[i];
        }
    }
    return nullptr;
}

void CTrimmerControls::EnableTool(UINT command, bool enable)
{
    if (CCommonButton* button = ToolButton(command)) {
        button->Enable(enable);
    }
}

} // namespace trimmer
