#pragma once

#include "framework/window/tests/GuiTestSupport.h"
#include "tests/support/TempTree.h"

#include <QColor>
#include <QImage>

#include <string>

// A program folder of solid pictures for the editor's widgets.
class CWidgetTest : public CGuiTest
{
protected:
    // A w x h picture of one colour at folder/relative.
    void WritePicture(const std::string& relative, int width, int height, QColor colour);
    const std::string& Folder() const { return m_tree.Root(); }

    CTempTree m_tree;
};

// The window with its children, after painting what is pending.
QImage Rendered(CWnd& wnd);
