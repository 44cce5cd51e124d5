#pragma once

#include "framework/com/ComPropertyPage.h"

// The control's one property page, "General": dialog 200 (250 x 62 dialog
// units) holding only its placeholder text; it edits no property.
class CGlimpsePropPage final : public CComPropertyPage
{
public:
    static constexpr const char* CAPTION = "General"; // string 200
    static constexpr const char* PLACEHOLDER_TEXT =
        "TODO: Place controls to manipulate properties of Glimpse Control on this dialog.";
    static constexpr int DIALOG_ID = 200;
    static constexpr int WIDTH_DLU = 250;
    static constexpr int HEIGHT_DLU = 62;

    CGlimpsePropPage();
};
