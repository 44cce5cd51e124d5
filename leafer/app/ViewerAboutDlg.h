#pragma once

#include "framework/gfx/Font.h"
#include "framework/gfx/Image.h"
#include "framework/window/Dialog.h"
#include "leafer/app/StaticLink.h"

#include <string>

class CEndpointSettings;

// The viewer's About box "关于": the viewer's name and the version of the
// running program, the feedback contact, two links to the cloud site, the
// maker's line, the viewer's icon and "确定". A frameless dialog with a
// caption strip of its own (dragged by it), so it looks the same with and
// without a window manager.
class CViewerAboutDlg : public CDialog
{
public:
    static constexpr UINT IDD = 100;
    static constexpr UINT IDC_SITE_LINK = 1001;
    static constexpr UINT IDC_CLOUD_LINK = 1002;
    static constexpr UINT IDC_FEEDBACK = 1003;
    static constexpr UINT IDC_MAKER = 1004;
    static constexpr UINT IDC_VERSION = 1005;
    static constexpr const char* CAPTION = "关于";
    static constexpr const char* PRODUCT_NAME = "岚桥课件浏览器";
    static constexpr const char* OK_TEXT = "确定";
    static constexpr int CAPTION_HEIGHT_PX = 26;

    // runningExe: the program whose version the box shows.
    CViewerAboutDlg(const std::string& runningExe, const CEndpointSettings& settings, CWnd* parent = nullptr);
    ~CViewerAboutDlg() override;

    BOOL OnInitDialog() override;

    // "岚桥课件浏览器 " + the version of the program ("%d.%d.%d.%d").
    static std::string VersionLine(const std::string& programPath);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    static void RegisterTemplate();
    void FitToText(CWnd& control);
    void Paint();

    std::string m_runningExe;
    std::string m_feedbackContact;
    std::string m_makerName;
    CStaticLink m_siteLink;
    CStaticLink m_cloudLink;
    CImage m_icon;
    CFont m_captionFont;
};
