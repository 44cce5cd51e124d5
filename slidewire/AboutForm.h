#pragma once

#include "framework/gfx/Font.h"
#include "skin/AboutBox.h"

#include <string>

// The add-in's About form, shown without being modal: the add-in's title and
// version, the maker's web site, support e-mail and support telephone (from
// the suite's settings; a line stays empty when its setting is unset), the
// maker's line, a legal notice and the button "确定(&O)", which is both the
// default and the cancel button. OK, Enter, Esc and Ctrl + double-click on
// the version line unload the form. It is the suite's About box.
class CAboutForm : public CAboutBox
{
public:
    static constexpr UINT TEMPLATE_ID = 0x5702;
    static constexpr const char* CAPTION = "关于 岚桥课件系统";
    static constexpr const char* OK_TEXT = "确定(&O)";
    static constexpr UINT IDC_TITLE = 1001;
    static constexpr UINT IDC_VERSION = 1002;
    static constexpr UINT IDC_SITE = 1003;
    static constexpr UINT IDC_EMAIL = 1004;
    static constexpr UINT IDC_PHONE = 1005;
    static constexpr UINT IDC_MAKER = 1006;
    static constexpr UINT IDC_NOTICE = 1007;
    static constexpr int CAPTION_HEIGHT = 26;

    struct Contacts
    {
        std::string Site;
        std::string Email;
        std::string Phone;
    };

    // The contact lines from the settings beside the add-in's library (in a
    // host, the add-in's folder), overridable by the environment.
    static Contacts LoadContacts();

    explicit CAboutForm(Contacts contacts);
    ~CAboutForm() override { DestroyWindow(); }

    // Creates the form hidden, centred on the screen; true when it exists.
    bool Load();
    // Destroys the form (the form's own "unload").
    void Unload();

    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override { Unload(); }
    void OnCancel() override { Unload(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PaintPicture(CDC& dc, const CRect& client) override;

private:
    static void RegisterTemplate();

    Contacts m_contacts;
    CFont m_emblemFont;
    // Ctrl (key code 17) is held: a double-click on the version unloads.
    bool m_controlHeld = false;
};
