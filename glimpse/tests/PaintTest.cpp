// What the capture control shows: its picture stretched over it or black,
// a resize passed on to an attached preview, and its property page.
#include "glimpse/GlimpseIds.h"
#include "glimpse/GlimpseModule.h"
#include "glimpse/GlimpsePropPage.h"
#include "glimpse/tests/ControlTestBed.h"

#include "framework/com/Picture.h"
#include "framework/window/Dialog.h"
#include "framework/window/WindowWidget.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

using PaintTest = ControlTestBed;

const CRect CONTROL_AT(20, 20, 120, 80);

QImage Quadrants()
{
    QImage image(20, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 10, 10, QColor(0, 0, 255));
    painter.fillRect(10, 0, 10, 10, QColor(0, 255, 0));
    painter.fillRect(0, 10, 10, 10, QColor(255, 255, 0));
    painter.fillRect(10, 10, 10, 10, QColor(255, 255, 255));
    return image;
}

TEST_F(PaintTest, ThePictureIsStretchedOverTheControlAndWithoutOneItIsBlack)
{
    MakeControl(EActivation::Shown);
    ASSERT_EQ(m_site.Move(CONTROL_AT), S_OK);
    m_host.UpdateWindow();
    PumpFor(30);
    const QImage empty = m_host.RenderWindow();
    for (const QPoint& point : {QPoint(21, 21), QPoint(70, 50), QPoint(118, 78)})
        EXPECT_EQ(QColor(empty.pixel(point)), QColor(Qt::black)) << point.x() << "," << point.y();

    CComPtr<CPicture> picture = CPicture::FromImage(Quadrants());
    ASSERT_TRUE(picture);
    EXPECT_TRUE(Get("Picture").IsEmpty() || Get("Picture").Dispatch() == nullptr);
    ASSERT_EQ(Put("Picture", CVariant(static_cast<IDispatch*>(picture.Get()))), S_OK);
    EXPECT_EQ(Get("Picture").Dispatch(), static_cast<IDispatch*>(picture.Get())) << "the same object comes back";
    EXPECT_EQ(Put("Picture", CVariant(static_cast<IDispatch*>(m_object.Get()))), DISP_E_TYPEMISMATCH)
        << "a dispatch object that is no picture";

    m_host.UpdateWindow();
    PumpFor(30);
    const QImage shown = m_host.RenderWindow();
    // Each 10 x 10 quadrant covers 50 x 30 pixels of the control.
    EXPECT_EQ(QColor(shown.pixel(30, 30)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shown.pixel(110, 30)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shown.pixel(30, 70)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(shown.pixel(110, 70)), QColor(255, 255, 255));
    EXPECT_NE(QColor(shown.pixel(10, 10)), QColor(0, 0, 255)) << "nothing outside the control";

    // Clearing it makes the control black again.
    ASSERT_EQ(Put("Picture", CVariant(static_cast<IDispatch*>(nullptr))), S_OK);
    m_host.UpdateWindow();
    PumpFor(30);
    EXPECT_EQ(QColor(m_host.RenderWindow().pixel(30, 30)), QColor(Qt::black));
}

TEST_F(PaintTest, AResizeReachesAnAttachedPreviewOnly)
{
    for (const bool attached : {true, false}) {
        SCOPED_TRACE(attached);
        MakeControl(EActivation::Shown);
        ASSERT_EQ(CallI4("AddCaptureSource", CaptureSourceArgs12()), 0);
        ASSERT_EQ(CallI4("AddDisplayer", {CVariant(attached)}), 2);
        ASSERT_EQ(CallI4("Init"), 0);
        ASSERT_NE(m_displayer->DisplayerWindow(), nullptr);
        PumpFor(20);
        const int before = static_cast<int>(m_displayer->Received().size());

        ASSERT_EQ(m_site.Move(CONTROL_AT), S_OK);
        PumpFor(20);
        std::vector<CProbeWnd::Received> sizes;
        const auto received = m_displayer->Received();
        std::copy_if(received.begin() + before, received.end(), std::back_inserter(sizes),
                     [](const CProbeWnd::Received& r) { return r.message == WM_SIZE; });
        if (attached) {
            ASSERT_EQ(sizes.size(), 1u);
            EXPECT_EQ(sizes[0].wParam, 0u);
            EXPECT_EQ(sizes[0].lParam, 0);
        } else {
            EXPECT_TRUE(sizes.empty());
        }
        Call("Close");
        DestroyControl();
    }
}

TEST_F(PaintTest, ThePropertyPageHoldsOnlyItsPlaceholderText)
{
    CGlimpseModule::AddClasses();
    MakeControl(EActivation::Hidden);
    std::string caption;
    std::vector<std::string> texts;
    QTimer::singleShot(200, [&] {
        auto* frame = dynamic_cast<CDialog*>(CWnd::FromHandle(FindTopLevelWindow(GLIMPSE_CTRL_TYPE_NAME)));
        if (frame == nullptr || !frame->IsModalLoopRunning())
            return;
        caption = frame->GetWindowText();
        for (auto* widget : frame->GetWidget()->findChildren<CWindowWidget*>()) {
            if (CWnd* child = CWnd::FromHandle(widget->Handle()))
                texts.push_back(child->GetWindowText());
        }
        frame->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(m_site.ShowProperties(), S_OK);
    EXPECT_EQ(caption, GLIMPSE_CTRL_TYPE_NAME);
    EXPECT_NE(std::find(texts.begin(), texts.end(), CGlimpsePropPage::PLACEHOLDER_TEXT), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "General"), texts.end()) << "the page's tab";
}

} // namespace
