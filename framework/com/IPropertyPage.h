#pragma once

#include "framework/com/IUnknown.h"

#include "framework/window/WindowTypes.h"

#include <string>
#include <vector>

class CWnd;

// A component that lists the property pages that edit it.
class ISpecifyPropertyPages : public IUnknown
{
public:
    virtual HRESULT GetPages(std::vector<CLSID>& pages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};

// One page of a property frame.
class IPropertyPage : public IUnknown
{
public:
    // The object the page edits (one reference kept until SetObjects(nullptr)).
    virtual HRESULT SetObjects(IUnknown* object) = 0;
    // The page's caption and size in pixels.
    virtual HRESULT GetPageInfo(std::string& title, SIZE& size) = 0;
    // Creates the page's window in the frame at position; Deactivate destroys it.
    virtual HRESULT Activate(CWnd* parent, const RECT& position) = 0;
    virtual HRESULT Deactivate() = 0;
    // Writes the page's edits into the object.
    virtual HRESULT Apply() = 0;

protected:
    ~IPropertyPage() = default;
};

constexpr IID IID_ISpecifyPropertyPages{0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
constexpr IID IID_IPropertyPage{0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
