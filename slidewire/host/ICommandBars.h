#pragma once

#include "framework/com/IUnknown.h"
#include "slidewire/host/ObjectModelTypes.h"

#include <string>

class ICommandBar;
class ICommandBarControl;
class ICommandBarControls;

// The host's command bars (menus and tool bars), found by name.
class ICommandBars : public IUnknown
{
public:
    // "Menu Bar" is the main menu; an unknown name fails.
    virtual HRESULT get_Item(const std::string& name, ICommandBar** bar) = 0;

protected:
    ~ICommandBars() = default;
};

class ICommandBar : public IUnknown
{
public:
    virtual HRESULT get_Controls(ICommandBarControls** controls) = 0;

protected:
    ~ICommandBar() = default;
};

// The controls of a bar or of a popup, in order.
class ICommandBarControls : public IUnknown
{
public:
    virtual HRESULT get_Count(std::int32_t* count) = 0;
    // 1-based.
    virtual HRESULT get_Item(std::int32_t index, ICommandBarControl** control) = 0;
    // Adds a control of type before the control at position before (1-based;
    // 0 adds it at the end). A temporary control goes when the host ends;
    // one that is not temporary stays in the host's saved menus.
    virtual HRESULT Add(MsoControlType type, std::int32_t before, VARIANT_BOOL temporary,
                        ICommandBarControl** control) = 0;

protected:
    ~ICommandBarControls() = default;
};

// Any control. A popup also answers ICommandBarPopup, a button
// ICommandBarButton.
class ICommandBarControl : public IUnknown
{
public:
    virtual HRESULT get_Caption(std::string* caption) = 0;
    virtual HRESULT put_Caption(const std::string& caption) = 0;
    // Removes the control (with its own controls) from its bar or popup.
    virtual HRESULT Delete() = 0;

protected:
    ~ICommandBarControl() = default;
};

class ICommandBarPopup : public IUnknown
{
public:
    virtual HRESULT get_Controls(ICommandBarControls** controls) = 0;

protected:
    ~ICommandBarPopup() = default;
};

// A button. Its Click event comes from a connection point for
// DIID_CommandBarButtonEvents (IConnectionPointContainer on the same
// object): member DISPID_COMMANDBARBUTTON_CLICK with the button and the
// cancel-default flag.
class ICommandBarButton : public IUnknown
{
public:
    virtual HRESULT put_BeginGroup(VARIANT_BOOL beginGroup) = 0;
    virtual HRESULT put_OnAction(const std::string& onAction) = 0;
    virtual HRESULT get_Caption(std::string* caption) = 0;
    virtual HRESULT put_Caption(const std::string& caption) = 0;
    virtual HRESULT put_Tag(const std::string& tag) = 0;
    virtual HRESULT put_HelpContextId(std::int32_t helpContextId) = 0;
    virtual HRESULT put_HelpFile(const std::string& helpFile) = 0;
    virtual HRESULT put_TooltipText(const std::string& tooltipText) = 0;

protected:
    ~ICommandBarButton() = default;
};

constexpr IID IID_ICommandBars{0x5F005EB8, 0x2CC5, 0x4A92, {0xA3, 0x80, 0x7F, 0x66, 0x59, 0xDD, 0x67, 0x8F}};
constexpr IID IID_ICommandBar{0x846444A3, 0xAF61, 0x45AE, {0x86, 0xB8, 0x52, 0x7A, 0x7C, 0x96, 0x16, 0xB8}};
constexpr IID IID_ICommandBarControls{0xD3A79709, 0x85E6, 0x4189, {0xB1, 0x22, 0x02, 0x7D, 0x9A, 0xBB, 0x72, 0x1E}};
constexpr IID IID_ICommandBarControl{0xE7A229F2, 0x14AB, 0x41E1, {0x92, 0x46, 0x74, 0xF0, 0x6A, 0x2B, 0x7F, 0xB8}};
constexpr IID IID_ICommandBarPopup{0xE1B640D4, 0x3540, 0x41C6, {0xB8, 0x7D, 0x17, 0xF1, 0xFF, 0xF1, 0xC4, 0x51}};
constexpr IID IID_ICommandBarButton{0xF8DDBC60, 0xA90F, 0x4E58, {0xBB, 0x6F, 0xB7, 0xE3, 0x45, 0x64, 0xD9, 0x61}};
constexpr IID DIID_CommandBarButtonEvents{0x35308274, 0x4BC1, 0x4CCB, {0x81, 0x05, 0x30, 0x0F, 0xC2, 0x47, 0x26, 0xFB}};

constexpr DISPID DISPID_COMMANDBARBUTTON_CLICK = 1;
