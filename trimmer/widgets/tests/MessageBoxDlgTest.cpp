#include "trimmer/widgets/MessageBoxDlg.h"
#include "trimmer/widgets/tests/WidgetTestSupport.h"

#include "framework/window/MessageBox.h"
#include "markup/MarkupElement.h"
#include "markup/MessageBoxMarkup.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using trimmer::CMessageBoxDlg;

// Every TextBlock's text of a tree, in document order, and its number of Images.
void Collect(const CMarkupElement* element, std::vector<std::string>& texts, int& images)
{
    if (element == nullptr) {
        return;
    }
    if (element->Kind() == EMarkupKind::TextBlock) {
        texts.push_back(element->PlainText());
    }
    if (element->Kind() == EMarkupKind::Image) {
        ++images;
    }
    for (int i = 0; i < markup::VisualChildCount(element); ++i) {
        Collect(markup::VisualChild(element, i), texts, images);
    }
}

class TrimmerMessageBoxTest : public CWidgetTest
{
protected:
    void SetUp() override
    {
        CWidgetTest::SetUp();
        WritePicture("/images/Trimmer/btn_publish.png", 93, 31, QColor(81, 172, 190));
        WritePicture("/images/Trimmer/btn_publish_h.png", 93, 31, QColor(107, 191, 207));
        WritePicture("/images/msgbox_ico_alert.png", 30, 30, QColor(245, 166, 35));
    }

    // Runs the box; check runs while it is up and ends it.
    INT_PTR Run(CMessageBoxDlg& box, const std::function<void(CMessageBoxDlg&)>& check)
    {
        box.SetExeFolder(Folder());
        QTimer::singleShot(50, [&] { check(box); });
        return box.DoModal();
    }
};

TEST_F(TrimmerMessageBoxTest, TheThreeLayoutsWithTheirDefaultCaptionsAndAnswers)
{
    CMessageBoxDlg one("提示", "已编辑起点，请选择终点！", 0, 1, "", "", nullptr);
    EXPECT_EQ(Run(one,
                  [](CMessageBoxDlg& box) {
                      CRect client;
                      box.GetClientRect(&client);
                      EXPECT_EQ(client.Size(), CSize(400, 200));
                      ASSERT_NE(box.GetOKButton(), nullptr);
                      EXPECT_EQ(box.GetCancelButton(), nullptr);
                      EXPECT_EQ(box.GetOKButton()->GetText(), "确定");
                      CRect button;
                      box.GetOKButton()->GetWindowRect(&button);
                      box.ScreenToClient(&button);
                      EXPECT_EQ(button, CRect(294, 157, 387, 188));
                      const QPoint point = ScreenPoint(*box.GetOKButton(), 10, 10);
                      MouseMove(box, point);
                      MousePress(box, point);
                      MouseRelease(box, point);
                  }),
              IDOK);

    CMessageBoxDlg two("退出提示", "", 1, 1, "", "", nullptr);
    EXPECT_EQ(Run(two,
                  [](CMessageBoxDlg& box) {
                      ASSERT_NE(box.GetCancelButton(), nullptr);
                      EXPECT_EQ(box.GetOKButton()->GetText(), "是");
                      EXPECT_EQ(box.GetCancelButton()->GetText(), "否");
                      CRect left;
                      box.GetOKButton()->GetWindowRect(&left);
                      box.ScreenToClient(&left);
                      EXPECT_EQ(left.left, 195);
                      const QPoint point = ScreenPoint(*box.GetCancelButton(), 10, 10);
                      MouseMove(box, point);
                      MousePress(box, point);
                  }),
              IDCANCEL);

    CMessageBoxDlg none("提示", "", 2, 0, "", "", nullptr);
    EXPECT_EQ(Run(none,
                  [](CMessageBoxDlg& box) {
                      EXPECT_EQ(box.GetOKButton(), nullptr);
                      EXPECT_EQ(box.GetCancelButton(), nullptr);
                      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                      QCoreApplication::sendEvent(box.GetWidget(), &escape);
                  }),
              IDCANCEL);
}

TEST_F(TrimmerMessageBoxTest, TheFaceShowsTheCaptionAsWrittenAndAnIconWithoutPictureDrawsNothing)
{
    CMessageBoxDlg box("A's & <b>", "课件裁剪完成！", 2, 5, "", "", nullptr);
    Run(box, [](CMessageBoxDlg& shown) {
        std::vector<std::string> texts;
        int images = 0;
        Collect(shown.GetContent()->GetMarkupElement(), texts, images);
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], "A's & <b>");
        EXPECT_EQ(texts[1], "课件裁剪完成！");
        // The shared face always writes the Image; without a picture its
        // source names only the folder.
        EXPECT_EQ(images, 1);
        EXPECT_EQ(CMessageBoxDlg::PictureName(5), "");
        const std::string built = markup::BuildMessageBoxMarkup(
            markup::MessageBoxFace{shown.GetContent()->GetExeFolder(), 400, 200, "c", "t", ""});
        EXPECT_NE(built.find("/images/'"), std::string::npos) << built;
        // The icon's place (60..90, 40 + the body's centre) is the white body.
        const QImage face = Rendered(shown);
        EXPECT_EQ(QColor(face.pixel(75, 105)), QColor(Qt::white));
        EXPECT_EQ(QColor(face.pixel(5, 20)), QColor(0x38, 0x40, 0x46)) << "the caption strip";
        // The top 40 pixels drag the box; below them it is the client area.
        const auto hit = [&](int x, int y) {
            CPoint point(x, y);
            shown.ClientToScreen(&point);
            return shown.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
        };
        EXPECT_EQ(hit(5, 5), HTCAPTION);
        EXPECT_EQ(hit(395, 39), HTCAPTION);
        EXPECT_NE(hit(200, 40), HTCAPTION);
        shown.EndDialog(IDOK);
    });

    // The alert icon's picture is drawn there.
    CMessageBoxDlg alert("退出提示", "有课程尚未保存，确认退出?", 1, 1, "确定", "取消", nullptr);
    Run(alert, [](CMessageBoxDlg& shown) {
        const QImage face = Rendered(shown);
        if (const char* folder = std::getenv("TAVRO_SCREENSHOT_DIR")) {
            face.save(QString::fromUtf8(folder) + "/trimmer-message-box.png");
        }
        bool found = false;
        for (int y = 40; y < 150 && !found; ++y) {
            found = QColor(face.pixel(75, y)) == QColor(245, 166, 35);
        }
        EXPECT_TRUE(found);
        shown.EndDialog(IDOK);
    });
}

TEST_F(TrimmerMessageBoxTest, AnInstalledAnswererAnswersWithoutAWindow)
{
    struct CAnswerer : IMessageBoxAnswerer
    {
        std::vector<MessageBoxQuestion> asked;
        int Answer(const MessageBoxQuestion& question) override
        {
            asked.push_back(question);
            return IDOK;
        }
    };
    auto answerer = std::make_shared<CAnswerer>();
    auto previous = SetMessageBoxAnswerer(answerer);
    CMessageBoxDlg box("退出提示", "有课程尚未保存，确认退出?", 1, 1, "确定", "取消", nullptr);
    EXPECT_EQ(box.DoModal(), IDOK);
    SetMessageBoxAnswerer(previous);
    EXPECT_EQ(box.GetSafeHwnd(), nullptr);
    ASSERT_EQ(answerer->asked.size(), 1u);
    EXPECT_EQ(answerer->asked[0].caption, "退出提示");
    EXPECT_EQ(answerer->asked[0].okText, "确定");
}

} // namespace
