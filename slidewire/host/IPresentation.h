#pragma once

#include "framework/com/IUnknown.h"
#include "slidewire/host/ObjectModelTypes.h"

#include <string>

class IColorFormat;
class ISlide;
class ISlideShowView;
class ISlideShowWindow;

// An open presentation.
class IPresentation : public IUnknown
{
public:
    // The path and file name; for an unsaved presentation only its name
    // ("Presentation1"), without an extension.
    virtual HRESULT get_FullName(std::string* fullName) = 0;
    // Fails while no slide show of the presentation runs.
    virtual HRESULT get_SlideShowWindow(ISlideShowWindow** window) = 0;

protected:
    ~IPresentation() = default;
};

// The window of a running slide show.
class ISlideShowWindow : public IUnknown
{
public:
    virtual HRESULT get_View(ISlideShowView** view) = 0;

protected:
    ~ISlideShowWindow() = default;
};

// What a running slide show shows: the slide and the pointer.
class ISlideShowView : public IUnknown
{
public:
    virtual HRESULT get_Slide(ISlide** slide) = 0;
    virtual HRESULT get_PointerType(PpSlideShowPointerType* pointerType) = 0;
    // The colour of the pen.
    virtual HRESULT get_PointerColor(IColorFormat** color) = 0;

protected:
    ~ISlideShowView() = default;
};

// A colour given either as an RGB value (red in the low byte) or as an entry
// of the slide's colour scheme.
class IColorFormat : public IUnknown
{
public:
    virtual HRESULT get_Type(MsoColorType* type) = 0;
    virtual HRESULT get_RGB(std::int32_t* rgb) = 0;
    virtual HRESULT get_SchemeColor(PpColorSchemeIndex* index) = 0;

protected:
    ~IColorFormat() = default;
};

constexpr IID IID_IPresentation{0x2CAAD34B, 0x977C, 0x4617, {0x82, 0x23, 0x21, 0xDA, 0x17, 0xDA, 0xE9, 0xC9}};
constexpr IID IID_ISlideShowWindow{0x2F0B7E6F, 0x4BFA, 0x410D, {0xA3, 0x52, 0xC7, 0xF7, 0x97, 0xD2, 0x05, 0xDB}};
constexpr IID IID_ISlideShowView{0xC9760BF1, 0x81A5, 0x41EF, {0xA0, 0x3B, 0x6A, 0xD1, 0xAE, 0xA7, 0x5F, 0xD3}};
constexpr IID IID_IColorFormat{0x46BF0391, 0x0057, 0x4231, {0xBA, 0x7F, 0x14, 0x8F, 0x49, 0xB9, 0xA7, 0xA7}};
