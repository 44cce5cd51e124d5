#include "trimmer/widgets/tests/WidgetTestSupport.h"

#include <QDir>
#include <QFileInfo>

void CWidgetTest::WritePicture(const std::string& relative, int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = QString::fromStdString(m_tree.Root() + relative);
    QDir().mkpath(QFileInfo(path).path());
    ASSERT_TRUE(image.save(path));
}

QImage Rendered(CWnd& wnd)
{
    PumpFor(20);
    wnd.UpdateWindow();
    return wnd.RenderWindow();
}
