#include "lectern/controls/tests/SkinTestSupport.h"

#include "lectern/core/LecternGlobals.h"

void CSkinTest::SetUp()
{
    CGuiTest::SetUp();
    WriteSkinPictures(m_tree.Root());
    m_previousExeDir = g_ExeDir;
    g_ExeDir = m_tree.Root();
}

void CSkinTest::TearDown()
{
    g_ExeDir = m_previousExeDir;
    CGuiTest::TearDown();
}

std::string CSkinTest::Source(const std::string& name) const
{
    return "file://" + m_tree.Root() + "/images/" + name;
}

QImage Rendered(CWnd& wnd)
{
    PumpFor(20);
    wnd.UpdateWindow();
    return wnd.RenderWindow();
}
