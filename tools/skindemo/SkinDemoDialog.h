#pragma once

#include "skin/EditRename.h"
#include "skin/MarkupListCtrl.h"
#include "skin/MarkupStatic.h"
#include "skin/MessageBoxDlg.h"
#include "skin/RecordButtonDlg.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinMenu.h"

#include "framework/window/Dialog.h"

#include <memory>
#include <string>
#include <vector>

// The demonstration window of the recorder's skinned controls: a borderless
// window with a caption strip and its own title-bar buttons, and below it
// two columns of rows (sections), one per kind of control, each control in
// its looks (normal, hovered, checked, disabled; the level meter at three
// levels). A new kind of control gets a section of its own: a method that
// calls BeginSection and adds its controls with Add; the window grows with
// its sections.
//
// The window tells what reaches it on stdout, one line each: "press X Y" for
// a left-button press on the window itself (client coordinates), "record"
// for a click of the record button, "command ID" for a command of the menu
// and "rename TEXT" for Enter in the rename box.
class CSkinDemoDialog : public CDialogEx
{
public:
    static constexpr UINT TEMPLATE_ID = 200;
    static constexpr const char* CAPTION = "skindemo";
    // Where the window opens: at the top left. A message box centred on the
    // screen covers the window's middle, which the columns leave empty.
    static constexpr int WINDOW_X = 20;
    static constexpr int WINDOW_Y = 20;

    CSkinDemoDialog();
    ~CSkinDemoDialog() override;

    static void RegisterTemplate();
    BOOL OnInitDialog() override;

    // Opens the device combo's list, shows the message box over the window,
    // opens the list's jump box and the menu with its sub-menu, saves the
    // screen to the file while they are up, closes them and ends the message
    // loop with 0 (saved) or 2 (not saved).
    void StartScreenshot(const std::string& path);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnCancel() override;

private:
    // The white face with the caption strip, sized to the sections.
    void DrawFace(CMarkupStatic& face, int height);
    void AddTitleBarButtons();
    void AddTitleButtons();
    void AddCheckBoxes();
    void AddPushButtons();
    void AddMarkupButtons();
    void AddProgressBars();
    void AddRecordButton();
    void AddLevelMeters();
    void AddCombos();
    void AddMenuButton();
    void AddEditBoxes();
    void AddMarkupList();
    // The settings menu's looks: commands with pictures, a separator, a
    // checked entry and "更多设置" opening a sub-menu.
    void BuildMenu();
    // Runs the menu at the point (screen coordinates) until it closes.
    void TrackMenu(const CPoint& at);
    // Highlights the menu's last entry, which opens the sub-menu.
    void OpenSubMenu();
    // A press on the page text of the list's paging strip: the jump box opens.
    void OpenJumpBox();

    // Starts a column of sections: their titles at sectionLeft, their
    // controls at controlsLeft, the first row at top.
    void StartColumn(int sectionLeft, int controlsLeft, int top);
    // Starts a row of the given height under the previous one of the column,
    // with its title at the left; returns the row's top. Controls start at
    // m_controlsLeft.
    int BeginSection(const std::string& title, int height);
    template <typename Control>
    Control& Add(std::unique_ptr<Control> control)
    {
        Control& added = *control;
        m_controls.push_back(std::move(control));
        return added;
    }

    // The record button is a window of its own over this one: it follows
    // this window and shows after it, so that it lies above it.
    void PlaceRecordButton();
    void OnShowWindow(bool shown);
    void OnTimer(UINT_PTR id);
    static void Report(const std::string& line);
    void ShowBoxAndShoot();
    void Shoot();

    std::vector<std::unique_ptr<CWnd>> m_controls;
    std::unique_ptr<CRecordButtonDlg> m_recordButton;
    CSkinComboBox* m_deviceCombo = nullptr;
    CWnd* m_menuButton = nullptr;
    CEditRename* m_renameEdit = nullptr;
    CMarkupListCtrl* m_list = nullptr;
    CSkinMenu m_menu;
    CSkinMenu m_subMenu;
    // The record button's place in the window.
    CPoint m_recordButtonAt;
    int m_sectionLeft = 0;
    int m_controlsLeft = 0;
    int m_nextTop = 0;
    int m_bottom = 0;
    std::string m_shotPath;
    CMessageBoxDlg* m_box = nullptr;
    bool m_shotTaken = false;
    int m_shotStatus = 2;
};
