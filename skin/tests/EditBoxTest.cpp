#include "skin/EditEx.h"
#include "skin/EditRename.h"
#include "skin/PageToEdit.h"
#include "skin/SkinMessages.h"
#include "skin/tests/SkinTestSupport.h"

#include "framework/window/Clipboard.h"
#include "framework/window/MessageBox.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QCoreApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string WARNING = "课程名称不能包含\\ / : * ?< > |符号";

struct SShown
{
    std::string text;
    UINT type;
};

// Records every plain message box instead of showing it.
class CRecordingPresenter : public IMessageBoxPresenter
{
public:
    int Present(HWND /*owner*/, const std::string& text, const std::string& /*caption*/, UINT type) override
    {
        m_shown.push_back({text, type});
        return IDOK;
    }
    std::vector<SShown> m_shown;
};

QLineEdit* LineEditOf(CWnd& edit)
{
    return qobject_cast<QLineEdit*>(edit.GetWidget()->focusProxy());
}

void PutOnClipboard(const std::string& text)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardText(text);
    ::CloseClipboard();
}

CRect RectInParent(CWnd& wnd)
{
    CRect rect;
    wnd.GetWindowRect(&rect);
    wnd.GetParent()->ScreenToClient(&rect);
    return rect;
}

enum class EWayIn
{
    Typed,
    Committed,
    Pasted
};

void Enter(CEdit& box, EWayIn way, const std::string& input)
{
    if (way == EWayIn::Typed) {
        QTest::keyClicks(LineEditOf(box), QString::fromStdString(input));
    } else if (way == EWayIn::Committed) {
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromStdString(input));
        QCoreApplication::sendEvent(LineEditOf(box), &commit);
    } else {
        PutOnClipboard(input);
        QTest::keyClick(LineEditOf(box), Qt::Key_V, Qt::ControlModifier);
    }
}

class CEditBoxTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        m_presenter = std::make_shared<CRecordingPresenter>();
        m_previous = SetMessageBoxPresenter(m_presenter);
        ASSERT_TRUE(m_parent.CreateTop(100, 100, 400, 200));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        SetMessageBoxPresenter(m_previous);
        CGuiTest::TearDown();
    }

    std::shared_ptr<CRecordingPresenter> m_presenter;
    std::shared_ptr<IMessageBoxPresenter> m_previous;
    CProbeWnd m_parent{{WM_RENAME_ENTER, WM_PAGE_JUMP}};
};

TEST_F(CEditBoxTest, NameBoxesRefuseWhatAFolderNameCannotHoldByEveryWayIn)
{
    enum EBox
    {
        PLAIN_BOX,
        NAME_BOX,
        RENAME_BOX
    };
    enum EWay
    {
        TYPED,
        COMMITTED,
        PASTED
    };
    struct Case
    {
        EBox box;
        EWay way;
        std::string input;
        std::string text; // what the box then holds, after "名"
        int warnings;
    };
    const std::vector<Case> cases = {
        {PLAIN_BOX, TYPED, ":", "名:", 0},           {PLAIN_BOX, PASTED, "x/y", "名x/y", 0},
        {NAME_BOX, TYPED, "a:b", "名ab", 1},         {NAME_BOX, TYPED, "\\/*?\"<>|", "名", 8},
        {NAME_BOX, COMMITTED, "好?字", "名好字", 1}, {NAME_BOX, PASTED, "x/y", "名", 1},
        {NAME_BOX, PASTED, "a\tb", "名", 1},         {NAME_BOX, PASTED, "好名字", "名好名字", 0},
        {RENAME_BOX, TYPED, "ab|c", "名abc", 1},     {RENAME_BOX, COMMITTED, "第<2>章", "名第2章", 2},
        {RENAME_BOX, PASTED, "..\\up", "名", 1},     {RENAME_BOX, PASTED, "第二章", "名第二章", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.box) + " " + std::to_string(c.way) + " " + c.input);
        std::unique_ptr<CEdit> box;
        if (c.box == RENAME_BOX) {
            box = std::make_unique<CEditRename>();
        } else {
            auto name = std::make_unique<CEditEx>();
            name->m_nameFilter = c.box == NAME_BOX;
            box = std::move(name);
        }
        ASSERT_TRUE(box->Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 34), &m_parent, 100));
        box->SetWindowText("名");
        box->SetSel(1, 1);
        m_presenter->m_shown.clear();
        if (c.way == TYPED) {
            QTest::keyClicks(LineEditOf(*box), QString::fromStdString(c.input));
        } else if (c.way == COMMITTED) {
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromStdString(c.input));
            QCoreApplication::sendEvent(LineEditOf(*box), &commit);
        } else {
            PutOnClipboard(c.input);
            QTest::keyClick(LineEditOf(*box), Qt::Key_V, Qt::ControlModifier);
        }
        EXPECT_EQ(box->GetWindowText(), c.text);
        ASSERT_EQ(static_cast<int>(m_presenter->m_shown.size()), c.warnings);
        for (const SShown& shown : m_presenter->m_shown) {
            EXPECT_EQ(shown.text, WARNING);
            EXPECT_EQ(shown.type, MB_ICONWARNING);
        }
        box->DestroyWindow();
    }
}

TEST_F(CEditBoxTest, ByteLimitedBoxTakesInputUpToTheLimitOnCharacterBoundaries)
{
    // 28 bytes are in the box; 2 remain.
    const std::string start = "名名名名名名名名名名名名名名";
    struct Case
    {
        EWayIn way;
        std::string input;
        std::string added;
    };
    const std::vector<Case> cases = {
        {EWayIn::Typed, "ab", "ab"},
        {EWayIn::Typed, "abc", "ab"},
        {EWayIn::Committed, "好", "好"},
        {EWayIn::Committed, "a好b", "ab"},
        {EWayIn::Committed, "好字", "好"},
        {EWayIn::Pasted, "好字", "好"},
        {EWayIn::Pasted, "a好b", "a"},
        {EWayIn::Pasted, "xy\nz", "xy"},
        // A character outside GBK takes four bytes: it never fits in two.
        {EWayIn::Pasted, "\xF0\xA0\x80\x80a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        CEditEx box;
        box.LimitBytes(30);
        ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 34), &m_parent, 100));
        box.SetWindowText(start);
        box.SetSel(14, 14);
        Enter(box, c.way, c.input);
        EXPECT_EQ(box.GetWindowText(), start + c.added);
        box.DestroyWindow();
    }

    // Replacing a selection frees its bytes; text set by the program is never cut.
    CEditEx box;
    box.LimitBytes(30);
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 34), &m_parent, 100));
    const std::string longer = start + "名名名";
    box.SetWindowText(longer);
    EXPECT_EQ(box.GetWindowText(), longer);
    Enter(box, EWayIn::Typed, "x");
    EXPECT_EQ(box.GetWindowText(), longer);
    box.SetSel(0, 3);
    Enter(box, EWayIn::Pasted, "abcdefgh");
    EXPECT_EQ(box.GetWindowText(), "ab" + longer.substr(9));
    box.DestroyWindow();
}

// The edit under a subclassing box: what the box leaves to its default processing arrives here.
class CKeyRecordingEdit : public CEdit
{
public:
    std::vector<WPARAM> m_keys;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KEYDOWN) {
            m_keys.push_back(wParam);
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

TEST_F(CEditBoxTest, EnterInTheRenameBoxTellsTheParentAndStillReachesTheEdit)
{
    CKeyRecordingEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 34), &m_parent, 100));
    CEditRename box;
    ASSERT_TRUE(box.SubclassWindow(edit.m_hWnd));
    QTest::keyClicks(LineEditOf(box), "ab");
    EXPECT_EQ(m_parent.Count(WM_RENAME_ENTER), 0);
    QTest::keyClick(LineEditOf(box), Qt::Key_Return);
    ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(WM_RENAME_ENTER) == 1; }));
    EXPECT_EQ(m_parent.Last(WM_RENAME_ENTER)->wParam, 0u);
    EXPECT_EQ(m_parent.Last(WM_RENAME_ENTER)->lParam, 0);
    ASSERT_FALSE(edit.m_keys.empty());
    EXPECT_EQ(edit.m_keys.back(), static_cast<WPARAM>(VK_RETURN)) << "the key reaches the edit's default processing";
    EXPECT_EQ(box.GetWindowText(), "ab");

    // Its text colour on white, over the whole box.
    m_parent.SetFocus();
    box.UpdateWindow();
    const QImage image = box.RenderWindow().convertToFormat(QImage::Format_RGB32);
    int coloured = 0;
    int other = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == qRgb(255, 255, 255)) {
                continue;
            }
            // Anti-aliased text lies between the text colour and white.
            const bool towardsText = qGreen(p) >= qRed(p) && qBlue(p) >= qRed(p);
            (towardsText ? coloured : other) += 1;
        }
    }
    EXPECT_GT(coloured, 10) << "the text in RGB(81, 188, 175)";
    EXPECT_EQ(other, 0) << "nothing but white and the text colour";
}

class CPageToEditTest : public CEditBoxTest
{
protected:
    void SetUp() override
    {
        CEditBoxTest::SetUp();
        ASSERT_TRUE(m_box.Create(WS_CHILD | WS_VISIBLE | ES_CENTER, CRect(20, 40, 100, 60), &m_parent, 1231));
    }
    void TearDown() override
    {
        m_box.DestroyWindow();
        CEditBoxTest::TearDown();
    }
    void Type(const char* keys)
    {
        m_box.ShowWindow(SW_SHOW);
        m_box.SetFocus();
        m_box.SetWindowText("");
        QTest::keyClicks(LineEditOf(m_box), keys);
    }

    CPageToEdit m_box;
};

TEST_F(CPageToEditTest, TheLabelSitsAroundTheBox)
{
    EXPECT_EQ(RectInParent(m_box.Label()), CRect(20, 40, 100, 60));
    EXPECT_EQ(RectInParent(m_box), CRect(68, 42, 88, 58));
    EXPECT_EQ(m_box.Label().GetDlgCtrlID(), 0xFFFFu);
    EXPECT_EQ(m_box.Label().GetWindowText(), "跳转到");
    m_box.MoveTo(CRect(30, 70, 200, 92));
    EXPECT_EQ(RectInParent(m_box.Label()), CRect(30, 70, 110, 92));
    EXPECT_EQ(RectInParent(m_box), CRect(78, 71, 98, 91));

    // The grey box with its red-framed white cell, drawn from the label's markup.
    m_box.ShowWindow(SW_HIDE);
    m_box.Label().ShowWindow(SW_SHOW);
    const QImage label = Rendered(m_box.Label());
    ASSERT_EQ(label.size(), QSize(80, 22));
    int grey = 0;
    for (int y = 0; y < label.height(); ++y) {
        for (int x = 0; x < label.width(); ++x) {
            grey += label.pixel(x, y) == qRgb(0xeb, 0xeb, 0xeb) ? 1 : 0;
        }
    }
    EXPECT_GT(grey, 100) << "the #ebebeb box";
    EXPECT_EQ(label.pixel(0, 10), qRgb(0, 0, 0)) << "the black frame";
    EXPECT_EQ(label.pixel(58, 11), qRgb(255, 255, 255)) << "the white cell";
    EXPECT_EQ(label.pixel(48, 11), qRgb(255, 0, 0)) << "the red frame of the cell";
}

TEST_F(CPageToEditTest, EnterJumpsToTheTypedPageAndHidesTheBox)
{
    struct Case
    {
        const char* typed;
        int page;
    };
    for (const Case& c :
         {Case{"3", 2}, Case{"", -1}, Case{"3a", 2}, Case{"99999999999", INT_MAX - 1}, Case{"12", 11}}) {
        SCOPED_TRACE(c.typed);
        m_parent.Clear();
        Type(c.typed);
        QTest::keyClick(LineEditOf(m_box), Qt::Key_Return);
        ASSERT_TRUE(PumpUntil([&] { return m_parent.Count(WM_PAGE_JUMP) == 1; }));
        EXPECT_EQ(static_cast<int>(static_cast<INT_PTR>(m_parent.Last(WM_PAGE_JUMP)->wParam)), c.page);
        EXPECT_EQ(m_parent.Last(WM_PAGE_JUMP)->lParam, 0);
        EXPECT_FALSE(m_box.IsWindowVisible());
        EXPECT_FALSE(m_box.Label().IsWindowVisible());
    }
}

TEST_F(CPageToEditTest, OnlyDigitsGetIn)
{
    Type("1a-b2");
    EXPECT_EQ(m_box.GetWindowText(), "12");
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("第3页"));
    QCoreApplication::sendEvent(LineEditOf(m_box), &commit);
    EXPECT_EQ(m_box.GetWindowText(), "123");
    PutOnClipboard("4x5");
    m_box.SendMessage(WM_PASTE);
    EXPECT_EQ(m_box.GetWindowText(), "12345");
    QTest::keyClick(LineEditOf(m_box), Qt::Key_Backspace);
    EXPECT_EQ(m_box.GetWindowText(), "1234");
    m_box.SetPage(6);
    EXPECT_EQ(m_box.GetWindowText(), "7");
}

TEST_F(CPageToEditTest, LosingTheFocusOrHidingHidesTheLabelToo)
{
    CProbeWnd other;
    ASSERT_TRUE(other.CreateChild(m_parent, 200, 100, 50, 20, 5));
    m_box.SetFocus();
    ASSERT_TRUE(m_box.IsWindowVisible());
    ASSERT_TRUE(m_box.Label().IsWindowVisible());
    other.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return !m_box.IsWindowVisible(); }));
    EXPECT_FALSE(m_box.Label().IsWindowVisible());
    m_box.ShowWindow(SW_SHOW);
    EXPECT_TRUE(m_box.Label().IsWindowVisible());
    m_box.ShowWindow(SW_HIDE);
    EXPECT_FALSE(m_box.Label().IsWindowVisible());
    other.DestroyWindow();
}

} // namespace
