// The add-in's About form: its texts, where it shows, and the ways it goes.
#include "slidewire/AboutForm.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "tests/support/ScopedEnv.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <functional>

namespace {

void SendKey(CWnd& wnd, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(type, key, modifiers);
    QCoreApplication::sendEvent(wnd.GetWidget(), &event);
}

// A double click in the middle of a window, as Qt delivers it.
void DoubleClick(CWnd& wnd)
{
    RECT client;
    wnd.GetClientRect(&client);
    const QPoint screen = ScreenPoint(wnd, (client.right - client.left) / 2, (client.bottom - client.top) / 2);
    MousePress(wnd, screen);
    MouseRelease(wnd, screen);
    QWidget* widget = wnd.GetWidget();
    const QPointF local = widget->mapFromGlobal(screen);
    QMouseEvent twice(QEvent::MouseButtonDblClick, local, local, QPointF(screen), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    const HWND hwnd = wnd.m_hWnd;
    QCoreApplication::sendEvent(widget, &twice);
    // The double click may have unloaded the form with the label.
    if (IsWindow(hwnd))
        MouseRelease(wnd, screen);
}

std::string TextOf(CAboutForm& form, UINT id)
{
    CWnd* item = form.GetDlgItem(id);
    return item != nullptr ? item->GetWindowText() : "(missing)";
}

class AboutFormTest : public CGuiTest
{
protected:
    CScopedEnv m_endpoints{"TAVRO_ENDPOINTS_FILE", TAVRO_BIN_DIR "/endpoints.json"};
    CScopedEnv m_site{"TAVRO_SUPPORT_SITE", "www.example.org"};
    CScopedEnv m_email{"TAVRO_SUPPORT_EMAIL", "help@example.org"};
    CScopedEnv m_phone{"TAVRO_SUPPORT_PHONE"};
};

TEST_F(AboutFormTest, ShowsItsTextsCentredOnTheScreen)
{
    ::unsetenv("TAVRO_SUPPORT_PHONE");
    CAboutForm form(CAboutForm::LoadContacts());
    ASSERT_TRUE(form.Load());
    form.ShowWindow(SW_SHOW);
    EXPECT_EQ(form.GetWindowText(), "关于 岚桥课件系统");
    EXPECT_EQ(TextOf(form, CAboutForm::IDC_TITLE), "Slidewire");
    EXPECT_EQ(TextOf(form, CAboutForm::IDC_VERSION), "版本信息 7.4 Build 208");
    EXPECT_EQ(TextOf(form, CAboutForm::IDC_SITE), "www.example.org");
    EXPECT_EQ(TextOf(form, CAboutForm::IDC_EMAIL), "help@example.org");
    // Unset in the environment and empty in the shipped file: an empty line.
    EXPECT_EQ(TextOf(form, CAboutForm::IDC_PHONE), "");
    EXPECT_EQ(TextOf(form, IDOK), "确定(&O)");
    ASSERT_NE(form.GetDlgItem(IDOK), nullptr);
    EXPECT_TRUE(form.GetDlgItem(IDOK)->GetStyle() & BS_DEFPUSHBUTTON);

    CRect window;
    form.GetWindowRect(&window);
    EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((window.top + window.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
    form.Unload();
}

TEST_F(AboutFormTest, CtrlAndADoubleClickOnTheVersionUnloadIt)
{
    CAboutForm form(CAboutForm::LoadContacts());
    ASSERT_TRUE(form.Load());
    form.ShowWindow(SW_SHOW);
    const HWND hwnd = form.m_hWnd;
    CWnd* version = form.GetDlgItem(CAboutForm::IDC_VERSION);
    ASSERT_NE(version, nullptr);

    DoubleClick(*version);
    EXPECT_TRUE(IsWindow(hwnd)) << "a double click without Ctrl unloaded the form";

    SendKey(form, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    SendKey(form, QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    DoubleClick(*version);
    EXPECT_TRUE(IsWindow(hwnd)) << "Ctrl was let go before the double click";

    SendKey(form, QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    DoubleClick(*version);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(AboutFormTest, TheOkButtonEnterAndEscUnloadIt)
{
    const std::function<void(CAboutForm&)> ways[] = {
        [](CAboutForm& form) {
            CWnd& ok = *form.GetDlgItem(IDOK);
            const QPoint screen = ScreenPoint(ok, 5, 5);
            MousePress(ok, screen);
            MouseRelease(ok, screen);
        },
        [](CAboutForm& form) { SendKey(form, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier); },
        [](CAboutForm& form) { SendKey(form, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier); },
    };
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        CAboutForm form(CAboutForm::LoadContacts());
        ASSERT_TRUE(form.Load());
        form.ShowWindow(SW_SHOW);
        const HWND hwnd = form.m_hWnd;
        ASSERT_NE(form.GetDlgItem(IDOK), nullptr);
        ways[i](form);
        EXPECT_FALSE(IsWindow(hwnd)) << "way " << i;
    }
}

} // namespace
