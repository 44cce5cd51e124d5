#include "skin/tests/SkinTestSupport.h"

std::string CSkinTest::Source(const std::string& name) const
{
    return "file://" + m_pictures.PathOf(name);
}

QImage Rendered(CWnd& wnd)
{
    PumpFor(20);
    wnd.UpdateWindow();
    return wnd.RenderWindow();
}
