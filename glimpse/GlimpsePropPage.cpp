#include "glimpse/GlimpsePropPage.h"

#include "framework/window/DialogTemplate.h"

CGlimpsePropPage::CGlimpsePropPage()
    : CComPropertyPage(CAPTION,
                       SIZE{CDialogTemplate::DluToPixelsX(WIDTH_DLU), CDialogTemplate::DluToPixelsY(HEIGHT_DLU)},
                       PLACEHOLDER_TEXT)
{
}
