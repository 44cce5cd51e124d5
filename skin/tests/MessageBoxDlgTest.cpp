#include "skin/MessageBoxDlg.h"
#include "skin/tests/SkinTestSupport.h"

#include "framework/window/MessageBox.h"
#include "framework/window/MessageBoxLog.h"
#include "markup/MarkupElement.h"
#include "markup/MessageBoxMarkup.h"
#include "tests/support/ScopedEnv.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A box whose test acts once it is up (from a single-shot timer inside its
// modal loop).
class CScriptedBox : public CMessageBoxDlg
{
public:
    using Script = std::function<void(CScriptedBox&)>;

    CScriptedBox(const std::string& caption, const std::string& text, int layout, int icon, const std::string& okText,
                 const std::string& cancelText, Script script)
        : CMessageBoxDlg(caption, text, layout, icon, okText, cancelText, nullptr), m_script(std::move(script))
    {
    }
    BOOL OnInitDialog() override
    {
        const BOOL result = CMessageBoxDlg::OnInitDialog();
        QTimer::singleShot(0, [this] { m_script(*this); });
        return result;
    }

private:
    Script m_script;
};

enum class EAction
{
    Ok,
    Cancel,
    Enter,
    Esc,
    CloseCross,
    WmClose,
};

const char* ActionName(EAction action)
{
    switch (action) {
    case EAction::Ok:
        return "OK";
    case EAction::Cancel:
        return "Cancel";
    case EAction::Enter:
        return "Enter";
    case EAction::Esc:
        return "Esc";
    case EAction::CloseCross:
        return "close cross";
    case EAction::WmClose:
        return "WM_CLOSE";
    }
    return "";
}

void PressKey(CWnd& wnd, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd.GetWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(wnd.GetWidget(), &release);
}

void Click(CWnd& box, CWnd& control)
{
    const QPoint point = ScreenPoint(control, 10, 10);
    MouseMove(box, point);
    MousePress(box, point);
    MouseRelease(box, point);
}

void Perform(CScriptedBox& box, EAction action)
{
    switch (action) {
    case EAction::Ok:
        ASSERT_NE(box.GetOKButton(), nullptr);
        Click(box, *box.GetOKButton());
        return;
    case EAction::Cancel:
        ASSERT_NE(box.GetCancelButton(), nullptr);
        Click(box, *box.GetCancelButton());
        return;
    case EAction::Enter:
        PressKey(box, Qt::Key_Return);
        return;
    case EAction::Esc:
        PressKey(box, Qt::Key_Escape);
        return;
    case EAction::CloseCross:
        Click(box, box.GetCloseButton());
        return;
    case EAction::WmClose:
        box.PostMessage(WM_CLOSE);
        return;
    }
}

// A child's rectangle in its parent's client coordinates.
CRect RectInParent(const CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    child.GetParent()->ScreenToClient(&rect);
    return rect;
}

CMarkupElement* At(CMarkupElement* root, std::initializer_list<int> path)
{
    CMarkupElement* element = root;
    for (const int index : path) {
        element = element == nullptr ? nullptr : markup::VisualChild(element, index);
    }
    return element;
}

class CRecordingAnswerer : public IMessageBoxAnswerer
{
public:
    int Answer(const MessageBoxQuestion& question) override
    {
        m_questions.push_back(question);
        return m_answer;
    }
    std::vector<MessageBoxQuestion> m_questions;
    int m_answer = IDCANCEL;
};

class MessageBoxDlgTest : public CSkinTest
{
protected:
    void TearDown() override
    {
        SetMessageBoxAnswerer(nullptr);
        SetMessageBoxPresenter(nullptr);
        CSkinTest::TearDown();
    }
};

TEST_F(MessageBoxDlgTest, EachLayoutEndsWithItsAnswerAndShowsItsButtons)
{
    struct Case
    {
        int layout;
        int icon;
        std::optional<CSize> size;
        std::string okText;
        std::string cancelText;
        EAction action;
        int result;
    };
    const Case cases[] = {
        {0, 0, std::nullopt, "", "", EAction::Ok, IDOK},
        {0, 1, CSize(434, 215), "", "", EAction::Ok, IDOK},
        {0, 1, CSize(434, 215), "", "", EAction::Enter, IDOK},
        {0, 4, CSize(420, 220), "知道了", "", EAction::Esc, IDCANCEL},
        {0, -1, CSize(500, 200), "", "", EAction::CloseCross, IDCANCEL},
        {0, 0, std::nullopt, "", "", EAction::WmClose, IDCANCEL},
        {1, 1, std::nullopt, "", "", EAction::Ok, IDOK},
        {1, 0, CSize(434, 215), "", "", EAction::Cancel, IDCANCEL},
        {1, 4, CSize(420, 220), "删除", "保留", EAction::Cancel, IDCANCEL},
        {1, 1, CSize(434, 215), "删除", "", EAction::Ok, IDOK},
        {1, -1, std::nullopt, "", "", EAction::Enter, IDOK},
        {1, 1, CSize(500, 200), "", "", EAction::Esc, IDCANCEL},
        {1, 0, CSize(434, 215), "", "", EAction::CloseCross, IDCANCEL},
        {1, 1, CSize(420, 220), "", "", EAction::WmClose, IDCANCEL},
        {2, 1, std::nullopt, "", "", EAction::Enter, IDOK},
        {2, 0, CSize(434, 215), "", "", EAction::Esc, IDCANCEL},
        {2, 4, CSize(420, 220), "", "", EAction::CloseCross, IDCANCEL},
        {2, -1, CSize(500, 200), "", "", EAction::WmClose, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("layout " + std::to_string(c.layout) + ", icon " + std::to_string(c.icon) + ", size " +
                     (c.size ? std::to_string(c.size->cx) + "x" + std::to_string(c.size->cy) : "none") + ", " +
                     ActionName(c.action));
        // Boxes below 395 x 215 keep the template's 396 x 208.
        const bool placed = c.size && c.size->cx >= 395 && c.size->cy >= 215;
        const int w = placed ? c.size->cx : 396;
        const int h = placed ? c.size->cy : 208;
        bool ran = false;
        CScriptedBox box("提示", "第一行<LineBreak/>第二行", c.layout, c.icon, c.okText, c.cancelText,
                         [&](CScriptedBox& up) {
                             ran = true;
                             CRect client;
                             up.GetClientRect(&client);
                             EXPECT_EQ(client.Size(), CSize(w, h));
                             EXPECT_EQ(up.m_nWidth, w) << "overwritten with the size used";
                             EXPECT_EQ(up.m_nHeight, h);
                             EXPECT_TRUE(up.GetExStyle() & WS_EX_TOPMOST);
                             if (placed) {
                                 CRect window;
                                 up.GetWindowRect(&window);
                                 const std::optional<CPoint> place = markup::PlaceMessageBox(
                                     CSize(w, h), CSize(395, 215),
                                     CSize(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), 22);
                                 ASSERT_TRUE(place.has_value());
                                 EXPECT_EQ(window.TopLeft(), *place);
                             }
                             ASSERT_NE(up.GetContent(), nullptr);
                             EXPECT_EQ(RectInParent(*up.GetContent()), CRect(0, 0, w, h));

                             CCommonButton* ok = up.GetOKButton();
                             CCommonButton* cancel = up.GetCancelButton();
                             EXPECT_EQ(ok != nullptr, c.layout == 0 || c.layout == 1);
                             EXPECT_EQ(cancel != nullptr, c.layout == 1);
                             if (ok != nullptr) {
                                 const std::string defaultText = c.layout == 0 ? "确定" : "是";
                                 EXPECT_EQ(ok->GetText(), c.okText.empty() ? defaultText : c.okText);
                                 const int left = c.layout == 0 ? w - 106 : w - 205;
                                 EXPECT_EQ(RectInParent(*ok), CRect(left, h - 43, left + 93, h - 43 + 31));
                                 EXPECT_TRUE(ok->GetStyle() & SS_NOTIFY);
                             }
                             if (cancel != nullptr) {
                                 EXPECT_EQ(cancel->GetText(), c.cancelText.empty() ? "否" : c.cancelText);
                                 EXPECT_EQ(RectInParent(*cancel), CRect(w - 106, h - 43, w - 106 + 93, h - 43 + 31));
                                 EXPECT_EQ(cancel->GetTextColour(), "#646464");
                             }
                             EXPECT_EQ(RectInParent(up.GetCloseButton()), CRect(w - 35, 10, w - 35 + 28, 30));

                             // The picture of the icon, or none; the text keeps its place.
                             const QImage face = Rendered(*up.GetContent());
                             CMarkupElement* root = up.GetContent()->GetMarkupElement();
                             ASSERT_NE(root, nullptr);
                             const QRect picture = At(root, {0, 1, 0})->Bounds();
                             EXPECT_EQ(At(root, {0, 1, 1})->Bounds().x(), 100);
                             const std::string name = CMessageBoxDlg::PictureName(c.icon);
                             EXPECT_EQ(face.pixel(picture.center().x(), picture.center().y()),
                                       name.empty() ? qRgb(255, 255, 255) : CSkinTestPictures::Colour(name));
                             Perform(up, c.action);
                         });
        if (c.size) {
            box.m_nWidth = c.size->cx;
            box.m_nHeight = c.size->cy;
        }
        EXPECT_EQ(box.DoModal(), c.result);
        EXPECT_TRUE(ran);
    }
}

TEST_F(MessageBoxDlgTest, TheIconChoosesThePicture)
{
    EXPECT_EQ(CMessageBoxDlg::PictureName(0), "msgbox_ico_done.png");
    for (const int icon : {1, 2, 3}) {
        EXPECT_EQ(CMessageBoxDlg::PictureName(icon), "msgbox_ico_alert.png");
    }
    for (const int icon : {4, -1, 100}) {
        EXPECT_EQ(CMessageBoxDlg::PictureName(icon), "");
    }
}

// A long text wraps within its block (w - 150) and what does not fit into the
// body row is cut at its bottom: the footer stays white.
TEST_F(MessageBoxDlgTest, ALongTextWrapsWithinItsBlockAndIsCutAtTheBottomOfTheBody)
{
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "课程文件夹无法创建，请检查保存路径。";
    }
    CScriptedBox box("错误", text, 0, 1, "", "", [](CScriptedBox& up) {
        const int w = up.m_nWidth;
        const int h = up.m_nHeight;
        const QImage face = Rendered(*up.GetContent());
        CMarkupElement* block = At(up.GetContent()->GetMarkupElement(), {0, 1, 1});
        ASSERT_NE(block, nullptr);
        EXPECT_GT(block->LaidOutLines().size(), 5u);
        EXPECT_LE(block->LaidOutWidth(), w - 150);
        bool textNearTheBottom = false;
        for (int x = 100; x < w - 50; ++x) {
            textNearTheBottom = textNearTheBottom || face.pixel(x, h - 52) != qRgb(255, 255, 255);
        }
        EXPECT_TRUE(textNearTheBottom) << "the text fills the body row";
        for (int y = h - 50; y < h - 1; ++y) {
            for (int x = 1; x < w - 1; ++x) {
                ASSERT_EQ(face.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        }
        up.PostMessage(WM_CLOSE);
    });
    box.m_nWidth = 434;
    box.m_nHeight = 215;
    EXPECT_EQ(box.DoModal(), IDCANCEL);
}

TEST_F(MessageBoxDlgTest, ATextThatDoesNotParseShowsAsPlainTextWithTheCaptionStripDrawn)
{
    const std::string broken = "无法删除 <Run Foreground='red'>课程";
    CScriptedBox box("It's <b>", broken, 1, 1, "", "", [&](CScriptedBox& up) {
        const QImage face = Rendered(*up.GetContent());
        CMarkupElement* root = up.GetContent()->GetMarkupElement();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(At(root, {0, 1, 1})->PlainText(), broken);
        EXPECT_EQ(At(root, {0, 0, 0})->PlainText(), "It's <b>");
        EXPECT_EQ(face.pixel(up.m_nWidth / 2, 3), qRgb(0x38, 0x40, 0x46));
        EXPECT_EQ(face.pixel(0, 0), qRgb(0x29, 0x30, 0x36));
        Perform(up, EAction::Ok);
    });
    EXPECT_EQ(box.DoModal(), IDOK) << "the answer is unchanged";
}

// The face lets a press through to the box, which drags by its caption strip;
// the buttons and the cross take the mouse themselves.
TEST_F(MessageBoxDlgTest, TheCaptionStripDragsTheBox)
{
    CScriptedBox box("提示", "文本", 1, 0, "", "", [](CScriptedBox& up) {
        CRect before;
        up.GetWindowRect(&before);
        EXPECT_EQ(WindowFromPoint(POINT{before.left + 100, before.top + 20}), up.m_hWnd);
        EXPECT_EQ(up.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(before.left + 100, before.top + 20)), HTCAPTION);
        EXPECT_EQ(up.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(before.left + 100, before.top + 40)), HTCLIENT);
        EXPECT_EQ(WindowFromPoint(POINT{before.left + up.m_nWidth - 20, before.top + 15}), up.GetCloseButton().m_hWnd);
        EXPECT_EQ(WindowFromPoint(POINT{before.left + up.m_nWidth - 60, before.top + up.m_nHeight - 30}),
                  up.GetCancelButton()->m_hWnd);

        const QPoint grip(before.left + 100, before.top + 20);
        MouseMove(up, grip);
        MousePress(up, grip);
        MouseMove(up, grip + QPoint(30, 20), Qt::LeftButton);
        MouseRelease(up, grip + QPoint(30, 20));
        CRect after;
        up.GetWindowRect(&after);
        EXPECT_EQ(after.TopLeft(), CPoint(before.left + 30, before.top + 20));
        up.PostMessage(WM_CLOSE);
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
}

TEST_F(MessageBoxDlgTest, AnInstalledAnswererAnswersWithoutAWindowAndWithoutOneTheBoxRuns)
{
    auto answerer = std::make_shared<CRecordingAnswerer>();
    SetMessageBoxAnswerer(answerer);
    const int windows = LiveWindowCount();
    bool ran = false;
    CScriptedBox box("警告", "确定删除<Run Foreground='#51ACBE'>课程</Run>?", 1, 2, "删除", "保留",
                     [&](CScriptedBox& up) {
                         ran = true;
                         up.PostMessage(WM_CLOSE);
                     });
    box.m_nWidth = 420;
    box.m_nHeight = 220;
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    answerer->m_answer = IDOK;
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_FALSE(ran) << "no window";
    EXPECT_EQ(LiveWindowCount(), windows);
    ASSERT_EQ(answerer->m_questions.size(), 2u);
    const MessageBoxQuestion& question = answerer->m_questions.back();
    EXPECT_EQ(question.caption, "警告");
    EXPECT_EQ(question.text, "确定删除<Run Foreground='#51ACBE'>课程</Run>?");
    EXPECT_EQ(question.layout, 1);
    EXPECT_EQ(question.icon, 2);
    EXPECT_EQ(question.okText, "删除");
    EXPECT_EQ(question.cancelText, "保留");

    SetMessageBoxAnswerer(nullptr);
    EXPECT_EQ(box.DoModal(), IDCANCEL);
    EXPECT_TRUE(ran) << "the box ran";
}

TEST_F(MessageBoxDlgTest, WithTheBoxLogTheLineIsAppendedAndOkReturned)
{
    const std::string path = m_pictures.Tree().PathOf("boxes.txt");
    m_pictures.Tree().WriteFile("boxes.txt", "earlier\tline\n");
    CScopedEnv variable(CMessageBoxLog::VARIABLE, path);
    ASSERT_TRUE(CMessageBoxLog::InstallFromEnvironment());
    const int windows = LiveWindowCount();
    for (const int layout : {0, 1, 2}) {
        CScriptedBox box("提示", "第一行<LineBreak/>第二行", layout, 0, "", "",
                         [](CScriptedBox&) { ADD_FAILURE() << "the box was shown"; });
        EXPECT_EQ(box.DoModal(), IDOK);
    }
    EXPECT_EQ(LiveWindowCount(), windows);
    EXPECT_EQ(ReadFileText(path), "earlier\tline\n"
                                  "提示\t第一行<LineBreak/>第二行\n"
                                  "提示\t第一行<LineBreak/>第二行\n"
                                  "提示\t第一行<LineBreak/>第二行\n");
}

} // namespace
