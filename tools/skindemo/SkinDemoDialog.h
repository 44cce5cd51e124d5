#pragma once

#include "lectern/controls/MarkupStatic.h"
#include "lectern/controls/MessageBoxDlg.h"

#include "framework/window/Dialog.h"

#include <memory>
#include <string>
#include <vector>

// The demonstration window of the recorder's skinned controls: a borderless
// window with a caption strip and its own title-bar buttons, and below it
// one row (section) per kind of control, each control in its looks (normal,
// hovered, checked, disabled). A new kind of control gets a section of its
// own: a method that calls BeginSection and adds its controls with Add; the
// window grows with its sections.
class CSkinDemoDialog : public CDialogEx
{
public:
    static constexpr UINT TEMPLATE_ID = 200;
    static constexpr const char* CAPTION = "skindemo";
    // Where the window opens: low on the left, so that a message box centred
    // on the screen covers only its top right corner.
    static constexpr int WINDOW_X = 20;
    static constexpr int WINDOW_Y = 400;

    CSkinDemoDialog();
    ~CSkinDemoDialog() override;

    static void RegisterTemplate();
    BOOL OnInitDialog() override;

    // Shows the message box over the window, saves the screen to the file
    // while the box is up, closes the box and ends the message loop with 0
    // (saved) or 2 (not saved).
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

    // Starts a row of the given height under the previous one, with its title
    // at the left; returns the row's top. Controls start at CONTROLS_LEFT.
    int BeginSection(const std::string& title, int height);
    template <typename Control>
    Control& Add(std::unique_ptr<Control> control)
    {
        Control& added = *control;
        m_controls.push_back(std::move(control));
        return added;
    }

    void OnTimer(UINT_PTR id);
    void ShowBoxAndShoot();
    void Shoot();

    std::vector<std::unique_ptr<CWnd>> m_controls;
    int m_nextTop = 0;
    std::string m_shotPath;
    CMessageBoxDlg* m_box = nullptr;
    bool m_shotTaken = false;
    int m_shotStatus = 2;
};
