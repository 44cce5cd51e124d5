#pragma once

#include "framework/gfx/Image.h"
#include "leafer/app/StaticLink.h"
#include "skin/AboutBox.h"

#include <string>

class CEndpointSettings;

// The viewer's About box "关于": the viewer's name and the version of the
// running program, the feedback contact, two links to the cloud site, the
// maker's line, the viewer's icon and "确定", on the suite's About box.
class CViewerAboutDlg : public CAboutBox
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
    void PaintPicture(CDC& dc, const CRect& client) override;

private:
    static void RegisterTemplate();
    void FitToText(CWnd& control);

    std::string m_runningExe;
    std::string m_feedbackContact;
    std::string m_makerName;
    CStaticLink m_siteLink;
    CStaticLink m_cloudLink;
    CImage m_icon;
};
