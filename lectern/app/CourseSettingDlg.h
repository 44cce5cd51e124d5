#pragma once

#include "lectern/core/CourseFolderPlanner.h"
#include "skin/CommonButton.h"
#include "skin/EditEx.h"
#include "skin/ImageEx.h"
#include "skin/MarkupStatic.h"
#include "skin/WNDCloseButton.h"

#include "framework/window/Dialog.h"

#include <memory>
#include <string>

// "准备录制", shown before every recording: the teacher names the course, the
// lecturer and, for a multi-chapter course (g_Style 1), the chapter. Start
// (the button or Enter) checks the names, prepares the course and chapter
// folders from the templates and ends with IDOK, the settings then naming
// the new course and chapter; a failed check shows a box and the dialog
// stays open. Esc, the close cross and Cancel end it with IDCANCEL. The
// caption is never drawn (the face shows it) but lets the desktop find it.
class CCourseSettingDlg : public CDialogEx
{
public:
    static constexpr UINT IDD = 135;
    static constexpr const char* CAPTION = "准备录制";
    static constexpr UINT IDC_TITLE = 1013;
    static constexpr UINT IDC_CHAPTER = 1010;
    static constexpr UINT IDC_LECTURER = 1009;
    // The Start button's click message.
    static constexpr UINT WM_START_BTN = WM_USER + 1;
    static constexpr int WIDTH = 480;
    static constexpr int SINGLE_HEIGHT = 228;
    static constexpr int MULTI_HEIGHT = 268;

    explicit CCourseSettingDlg(CWnd* parent = nullptr);
    ~CCourseSettingDlg() override;

    BOOL OnInitDialog() override;
    // Enter runs Start.
    void OnOK() override { OnStartBtnClick(); }

    void OnStartBtnClick();

    static BOOL IsContainCourse(const std::string& courseDir);
    static BOOL CheckChapterName(const std::string& courseDir, const std::string& chapter);
    static void NextChapterNumber(const std::string& courseDir, std::string& number);

    // Where a window h pixels high is placed on a screen of the given size.
    static CPoint Placement(CSize screen, int height, int captionHeight);

    int GetWindowHeight() const { return m_nWindowHeight; }
    CEditEx& GetTitleEdit() { return m_editTitle; }
    CEditEx& GetChapterEdit() { return m_editChapter; }
    CEditEx& GetLecturerEdit() { return m_editLecturer; }
    CCommonButton* GetStartButton() const { return m_pStartButton.get(); }
    CCommonButton* GetCancelButton() const { return m_pCancelButton.get(); }
    CWNDCloseButton& GetCloseButton() { return m_btnClose; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    std::string BuildFaceMarkup() const;
    void CreateEdits();
    void CreateButtons();
    std::unique_ptr<CCommonButton> CreateButton(int left, const std::string& text, const std::string& image,
                                                const std::string& hoverImage, UINT message, bool styled);
    void OnPaint();
    LRESULT OnCtlColorEdit(WPARAM wParam);
    void ShowMessage(const CourseMessage& message);

    CWNDCloseButton m_btnClose;
    CEditEx m_editTitle;
    CEditEx m_editLecturer;
    CEditEx m_editChapter;
    std::unique_ptr<CCommonButton> m_pStartButton;
    std::unique_ptr<CCommonButton> m_pCancelButton;
    std::unique_ptr<CMarkupStatic> m_pFace;
    int m_nWindowHeight = SINGLE_HEIGHT;
    CImageEx m_inputBox;
    CBrush m_editBrush;
};
