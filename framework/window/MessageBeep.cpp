#include "framework/window/MessageBeep.h"

#include "framework/window/GuiApplication.h"

#include <QApplication>

BOOL MessageBeep(UINT /*type*/)
{
    if (!CGuiApplication::IsRunning())
        return FALSE;
    QApplication::beep();
    return TRUE;
}
