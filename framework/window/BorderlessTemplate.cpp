#include "framework/window/BorderlessTemplate.h"

CDialogTemplate CBorderlessTemplate::Build() const
{
    CDialogTemplate dialogTemplate;
    dialogTemplate.style = style;
    dialogTemplate.exStyle = exStyle;
    if (sizePx.cx != 0 || sizePx.cy != 0) {
        dialogTemplate.SetSizeInPixels(sizePx.cx, sizePx.cy);
    } else {
        dialogTemplate.widthDlu = sizeDlu.cx;
        dialogTemplate.heightDlu = sizeDlu.cy;
    }
    dialogTemplate.caption = caption;
    return dialogTemplate;
}

void CBorderlessTemplate::RegisterOnce(UINT id) const
{
    if (CDialogTemplate::Find(id)) {
        return;
    }
    CDialogTemplate::Register(id, Build());
}
