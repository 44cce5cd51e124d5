#pragma once

#include "framework/com/IUnknown.h"
#include "slidewire/host/ObjectModelTypes.h"

#include <string>

class IColorScheme;
class IRGBColor;
class IShape;
class IShapes;
class ITextFrame;
class ITextRange;

// One slide of a presentation.
class ISlide : public IUnknown
{
public:
    // The slide's position in its presentation, counted from 1.
    virtual HRESULT get_SlideIndex(std::int32_t* index) = 0;
    virtual HRESULT get_Shapes(IShapes** shapes) = 0;
    virtual HRESULT get_ColorScheme(IColorScheme** scheme) = 0;
    // Writes a picture of the slide to path, scaled to width x height
    // pixels, in the graphics format filterName names ("JPG").
    virtual HRESULT Export(const std::string& path, const std::string& filterName, std::int32_t width,
                           std::int32_t height) = 0;

protected:
    ~ISlide() = default;
};

// The shapes of a slide in their order on the slide. The title placeholder,
// when the slide has one, is one of them.
class IShapes : public IUnknown
{
public:
    virtual HRESULT get_Count(std::int32_t* count) = 0;
    // 1-based.
    virtual HRESULT Item(std::int32_t index, IShape** shape) = 0;
    virtual HRESULT get_HasTitle(MsoTriState* hasTitle) = 0;
    // Fails when the slide has no title placeholder.
    virtual HRESULT get_Title(IShape** title) = 0;

protected:
    ~IShapes() = default;
};

class IShape : public IUnknown
{
public:
    virtual HRESULT get_HasTextFrame(MsoTriState* hasTextFrame) = 0;
    // Fails for a shape without a text frame.
    virtual HRESULT get_TextFrame(ITextFrame** textFrame) = 0;

protected:
    ~IShape() = default;
};

class ITextFrame : public IUnknown
{
public:
    virtual HRESULT get_HasText(MsoTriState* hasText) = 0;
    virtual HRESULT get_TextRange(ITextRange** textRange) = 0;

protected:
    ~ITextFrame() = default;
};

class ITextRange : public IUnknown
{
public:
    // UTF-8. A paragraph ends with "\r"; a line break inside a paragraph is
    // "\v" (U+000B).
    virtual HRESULT get_Text(std::string* text) = 0;

protected:
    ~ITextRange() = default;
};

// The colours of a slide's colour scheme.
class IColorScheme : public IUnknown
{
public:
    virtual HRESULT Colors(PpColorSchemeIndex index, IRGBColor** color) = 0;

protected:
    ~IColorScheme() = default;
};

class IRGBColor : public IUnknown
{
public:
    // Red in the low byte.
    virtual HRESULT get_RGB(std::int32_t* rgb) = 0;

protected:
    ~IRGBColor() = default;
};

constexpr IID IID_ISlide{0xCA6D6904, 0x38B4, 0x4BFF, {0xB5, 0x09, 0x6D, 0x3F, 0xC4, 0x3C, 0x68, 0x42}};
constexpr IID IID_IShapes{0x49B8529E, 0x0E31, 0x4847, {0xAA, 0xD5, 0xCA, 0x02, 0x71, 0x78, 0xA1, 0x10}};
constexpr IID IID_IShape{0x1029D779, 0x7CB4, 0x4728, {0x9A, 0xC7, 0x0A, 0x4E, 0x90, 0xF8, 0x0B, 0x95}};
constexpr IID IID_ITextFrame{0xF89B6BD9, 0xA0F4, 0x426B, {0x95, 0xFC, 0x6B, 0x1F, 0x16, 0x37, 0x8E, 0xA5}};
constexpr IID IID_ITextRange{0xFBB5E4F6, 0x2A89, 0x4C9A, {0xA9, 0x50, 0xD1, 0x15, 0x9D, 0xAD, 0x26, 0xD7}};
constexpr IID IID_IColorScheme{0x5A843F43, 0xA129, 0x4709, {0x9D, 0xB7, 0x3E, 0xA3, 0x6E, 0xE3, 0x6A, 0x89}};
constexpr IID IID_IRGBColor{0xFF125382, 0x056D, 0x40BF, {0xAA, 0x06, 0x88, 0x51, 0xDB, 0x17, 0x94, 0x67}};
