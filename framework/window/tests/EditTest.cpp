#include "framework/window/Edit.h"
#include "framework/window/Clipboard.h"
#include "framework/window/tests/GuiTestSupport.h"
#include "framework/window/tests/ProbeWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

// An edit that lets only digits (and control characters) through, the way
// the page-jump and number boxes filter WM_CHAR.
class CDigitsEdit : public CEdit
{
public:
    std::vector<UINT> m_chars;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_CHAR) {
            m_chars.push_back(static_cast<UINT>(wParam));
            if (wParam >= 0x20 && (wParam < '0' || wParam > '9')) {
                return 0;
            }
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

// An edit that paints itself with its own colours (reflected WM_CTLCOLOREDIT).
class CColouredEdit : public CEdit
{
public:
    const CBrush* CtlColor(CDC* dc, UINT /*type*/) override
    {
        dc->SetTextColor(RGB(10, 20, 30));
        return &m_brush;
    }
    CBrush m_brush{RGB(250, 240, 200)};
};

// An edit that refuses every paste, as the name boxes refuse a name with a
// character a folder cannot hold.
class CNoPasteEdit : public CEdit
{
public:
    int m_pastes = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PASTE) {
            ++m_pastes;
            return 0;
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
};

void PutOnClipboard(const std::string& text)
{
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::SetClipboardText(text);
    ::CloseClipboard();
}

std::optional<std::string> ClipboardText()
{
    if (!::OpenClipboard(nullptr)) {
        return std::nullopt;
    }
    std::optional<std::string> text = ::GetClipboardText();
    ::CloseClipboard();
    return text;
}

QLineEdit* LineEditOf(CWnd& edit)
{
    return qobject_cast<QLineEdit*>(edit.GetWidget()->focusProxy());
}

class CEditTest : public CGuiTest
{
protected:
    void SetUp() override
    {
        CGuiTest::SetUp();
        ASSERT_TRUE(m_parent.CreateTop(50, 50, 300, 120));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        CGuiTest::TearDown();
    }
    CProbeWnd m_parent{{WM_COMMAND, WM_CTLCOLOREDIT}};
};

TEST_F(CEditTest, ASubclassFiltersCharactersBeforeTheEditSeesThem)
{
    CDigitsEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 100));
    edit.SetFocus();
    QLineEdit* line = LineEditOf(edit);
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "a1b2-3");
    EXPECT_EQ(edit.GetWindowText(), "123");
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(edit.GetWindowText(), "12");
    EXPECT_EQ(edit.m_chars, (std::vector<UINT>{'a', '1', 'b', '2', '-', '3', 0x08}));
    // Arrow keys move the caret without characters.
    QTest::keyClick(line, Qt::Key_Left);
    QTest::keyClick(line, Qt::Key_7);
    EXPECT_EQ(edit.GetWindowText(), "172");
    edit.DestroyWindow();
}

TEST_F(CEditTest, CommittedInputMethodTextArrivesAsOneCharPerCharacter)
{
    struct Case
    {
        const char* name;
        QString commit;
        std::vector<UINT> chars;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"Chinese", QString::fromUtf8("微软雅黑"), {0x5FAE, 0x8F6F, 0x96C5, 0x9ED1}, ""},
        {"mixed with digits", QString::fromUtf8("第2页"), {0x7B2C, '2', 0x9875}, "2"},
        {"outside the basic plane", QString::fromUcs4(U"\U00020000"), {0x20000}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The digits edit keeps only digits; a plain edit would take everything.
        CDigitsEdit filtered;
        ASSERT_TRUE(filtered.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 100));
        CEdit plain;
        ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 200, 74), &m_parent, 101));
        QInputMethodEvent preedit(QStringLiteral("wei"), {});
        QCoreApplication::sendEvent(LineEditOf(filtered), &preedit);
        EXPECT_TRUE(filtered.m_chars.empty()) << "composition text is no character yet";
        QInputMethodEvent commit;
        commit.setCommitString(c.commit);
        QCoreApplication::sendEvent(LineEditOf(filtered), &commit);
        EXPECT_EQ(filtered.m_chars, c.chars);
        EXPECT_EQ(filtered.GetWindowText(), c.text);
        QInputMethodEvent commitPlain;
        commitPlain.setCommitString(c.commit);
        QCoreApplication::sendEvent(LineEditOf(plain), &commitPlain);
        EXPECT_EQ(plain.GetWindowText(), c.commit.toStdString());
        filtered.DestroyWindow();
        plain.DestroyWindow();
    }
}

TEST_F(CEditTest, ReadOnlyEditsIgnoreTypingAndPasteButKeepTheirText)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 100));
    edit.SetWindowText("fixed");
    QGuiApplication::clipboard()->setText("pasted");
    EXPECT_TRUE(edit.SetReadOnly(TRUE));
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    QTest::keyClicks(LineEditOf(edit), "xy");
    edit.Paste();
    EXPECT_EQ(edit.GetWindowText(), "fixed");
    edit.SetReadOnly(FALSE);
    edit.SetSel(0, -1);
    edit.Paste();
    EXPECT_EQ(edit.GetWindowText(), "pasted");
    edit.SetSel(1, 3);
    int start = -1;
    int end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    edit.DestroyWindow();
}

TEST_F(CEditTest, ChangesAndFocusAreNotifiedToTheParent)
{
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 77));
    m_parent.Clear();
    edit.SetFocus();
    edit.SetWindowText("abc");
    m_parent.SetFocus();
    std::vector<int> codes;
    for (const auto& r : m_parent.m_received) {
        if (r.message == WM_COMMAND && LOWORD(r.wParam) == 77) {
            codes.push_back(HIWORD(r.wParam));
        }
    }
    EXPECT_EQ(codes, (std::vector<int>{static_cast<int>(EN_SETFOCUS), static_cast<int>(EN_CHANGE),
                                       static_cast<int>(EN_KILLFOCUS)}));
    edit.DestroyWindow();
}

TEST_F(CEditTest, ColoursComeFromTheControlFirstThenTheParent)
{
    CBrush parentBrush(RGB(0, 60, 0));
    m_parent.m_handler = [&parentBrush](CProbeWnd&, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CTLCOLOREDIT) {
            reinterpret_cast<CDC*>(wParam)->SetTextColor(RGB(255, 255, 0));
            return reinterpret_cast<LRESULT>(&parentBrush);
        }
        return std::nullopt;
    };
    CEdit plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 1));
    CColouredEdit own;
    ASSERT_TRUE(own.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 200, 74), &m_parent, 2));
    m_parent.Clear();
    plain.UpdateWindow();
    own.UpdateWindow();
    EXPECT_EQ(m_parent.Count(WM_CTLCOLOREDIT), 1) << "only the plain edit asks its parent";
    EXPECT_EQ(LineEditOf(plain)->palette().color(QPalette::Base), QColor(0, 60, 0));
    EXPECT_EQ(LineEditOf(plain)->palette().color(QPalette::Text), QColor(255, 255, 0));
    EXPECT_EQ(LineEditOf(own)->palette().color(QPalette::Base), QColor(250, 240, 200));
    EXPECT_EQ(LineEditOf(own)->palette().color(QPalette::Text), QColor(10, 20, 30));
    plain.DestroyWindow();
    own.DestroyWindow();
}

TEST_F(CEditTest, KeysBecomeVirtualKeyCodes)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        UINT virtualKey;
        std::vector<UINT> chars;
    };
    const std::vector<Case> cases = {
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN, {0x0D}},    {Qt::Key_Backspace, Qt::NoModifier, VK_BACK, {0x08}},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, {0x1B}},    {Qt::Key_7, Qt::NoModifier, '7', {'7'}},
        {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7, {'7'}}, {Qt::Key_A, Qt::NoModifier, 'A', {'a'}},
        {Qt::Key_V, Qt::ControlModifier, 'V', {0x16}},          {Qt::Key_Left, Qt::NoModifier, VK_LEFT, {}},
        {Qt::Key_Delete, Qt::NoModifier, VK_DELETE, {}},
    };
    CProbeWnd target({WM_KEYDOWN, WM_CHAR});
    ASSERT_TRUE(target.CreateTop(0, 0, 50, 50));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        target.Clear();
        QTest::keyClick(target.GetWidget(), static_cast<Qt::Key>(c.key), c.modifiers);
        // Modifier keys come down first; the key itself is the last WM_KEYDOWN.
        std::vector<UINT> downs;
        std::vector<UINT> chars;
        for (const auto& r : target.m_received) {
            (r.message == WM_CHAR ? chars : downs).push_back(static_cast<UINT>(r.wParam));
        }
        ASSERT_FALSE(downs.empty());
        EXPECT_EQ(downs.back(), c.virtualKey);
        EXPECT_EQ(downs.size(), c.modifiers & Qt::ControlModifier ? 2u : 1u);
        EXPECT_EQ(chars, c.chars);
    }
}

TEST_F(CEditTest, TextEntersOnlyByCharactersAndPasteWhichASubclassCanRefuse)
{
    CEdit plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 34), &m_parent, 1));
    CNoPasteEdit refusing;
    ASSERT_TRUE(refusing.Create(WS_CHILD | WS_VISIBLE, CRect(10, 50, 200, 74), &m_parent, 2));
    refusing.SetWindowText("keep");
    PutOnClipboard("a/b");
    struct Case
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Case& c :
         {Case{"Ctrl+V", Qt::Key_V, Qt::ControlModifier}, Case{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}}) {
        SCOPED_TRACE(c.name);
        plain.SetWindowText("x");
        plain.SetSel(1, 1);
        QTest::keyClick(LineEditOf(plain), c.key, c.modifiers);
        EXPECT_EQ(plain.GetWindowText(), "xa/b") << "the key pastes";
        const int before = refusing.m_pastes;
        QTest::keyClick(LineEditOf(refusing), c.key, c.modifiers);
        EXPECT_EQ(refusing.m_pastes, before + 1) << "the key arrives as WM_PASTE";
        EXPECT_EQ(refusing.GetWindowText(), "keep");
    }

    // Neither the line edit's own menu nor a drop gets text in.
    bool menuShown = false;
    QTimer::singleShot(50, [&menuShown] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            menuShown = true;
            popup->close();
        }
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5));
    QCoreApplication::sendEvent(LineEditOf(refusing), &menu);
    PumpFor(80);
    EXPECT_FALSE(menuShown);
    QMimeData dropped;
    dropped.setText("dropped");
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(LineEditOf(refusing), &enter);
    QDropEvent drop(at, Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(LineEditOf(refusing), &drop);
    EXPECT_EQ(refusing.GetWindowText(), "keep");
    EXPECT_FALSE(LineEditOf(refusing)->acceptDrops());
    plain.DestroyWindow();
    refusing.DestroyWindow();
}

TEST_F(CEditTest, APasswordEditShowsBulletsAndNeverHandsItsTextOut)
{
    struct Box
    {
        DWORD style;
        const char* typed;
    };
    const Box boxes[] = {{ES_PASSWORD, "abc"}, {ES_PASSWORD, "xyz"}, {0, "abc"}, {0, "xyz"}};
    std::vector<std::unique_ptr<CEdit>> edits;
    std::vector<QImage> images;
    int top = 5;
    for (const Box& box : boxes) {
        auto edit = std::make_unique<CEdit>();
        ASSERT_TRUE(edit->Create(WS_CHILD | WS_VISIBLE | box.style, CRect(10, top, 150, top + 24), &m_parent, 1));
        QTest::keyClicks(LineEditOf(*edit), box.typed);
        top += 28;
        edits.push_back(std::move(edit));
    }
    m_parent.SetFocus(); // no caret in the pictures
    for (auto& edit : edits) {
        edit->UpdateWindow();
        images.push_back(edit->RenderWindow());
    }
    EXPECT_NE(images[2], images[3]) << "plain edits show their text";
    EXPECT_EQ(images[0], images[1]) << "password edits show no glyph of their text";
    EXPECT_NE(images[0], images[2]);
    EXPECT_EQ(edits[0]->GetWindowText(), "abc") << "WM_GETTEXT gives the typed text";

    PutOnClipboard("before");
    CEdit& password = *edits[0];
    password.SetSel(0, -1);
    password.SendMessage(WM_COPY);
    QTest::keyClick(LineEditOf(password), Qt::Key_C, Qt::ControlModifier);
    password.SendMessage(WM_CUT);
    EXPECT_EQ(ClipboardText(), "before");
    EXPECT_EQ(password.GetWindowText(), "abc") << "nothing was cut";
    // The same on a plain edit does copy and cut.
    CEdit& plain = *edits[2];
    plain.SetSel(0, -1);
    plain.SendMessage(WM_CUT);
    EXPECT_EQ(ClipboardText(), "abc");
    EXPECT_EQ(plain.GetWindowText(), "");
    for (auto& edit : edits) {
        edit->DestroyWindow();
    }
}

} // namespace
