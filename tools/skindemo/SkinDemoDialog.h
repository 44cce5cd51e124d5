#pragma once

#include "lectern/controls/MarkupStatic.h"
#include "lectern/controls/MessageBoxDlg.h"
#include "lectern/controls/RecordButtonDlg.h"
#include "lectern/controls/SkinComboBox.h"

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
// a left-button press on the window itself (client coordinates) and
// "record" for a click of the record button.
class CSkinDemoDialog : public CDialogEx
{
public:
    static constexpr UINT TEMPLATE_ID = 200;
    static constexpr const char* CAPTION = "skindemo";
    // Where the window opens: low on the left, so that a message box centred
    // on the screen covers only the caption strip and the empty top of the
    // right column.
    static constexpr int WINDOW_X = 20;
    static constexpr int WINDOW_Y = 400;

    CSkinDemoDialog();
    ~CSkinDemoDialog() override;

    static void RegisterTemplate();
    BOOL OnInitDialog() override;

    // Opens the device combo's list, shows the message box over the window,
    // saves the screen to the file while the box is up, closes the box and
    // ends the message loop with 0 (saved) or 2 (not saved).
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
