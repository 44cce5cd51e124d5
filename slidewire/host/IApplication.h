#pragma once

#include "framework/com/IUnknown.h"

#include <string>

class ICommandBars;
class IPresentation;

// The presentation program's Application object, with the members an add-in
// calls. Its slide-show events come from a connection point for
// DIID_EApplication (IConnectionPointContainer on the same object): each
// event is a dispatch call with the member number below; the begin, next
// slide and next build events carry the slide-show window, the end event
// the presentation.
class IApplication : public IUnknown
{
public:
    virtual HRESULT get_Name(std::string* name) = 0;
    virtual HRESULT get_Version(std::string* version) = 0;
    // Fails when no presentation is open.
    virtual HRESULT get_ActivePresentation(IPresentation** presentation) = 0;
    virtual HRESULT get_CommandBars(ICommandBars** commandBars) = 0;

protected:
    ~IApplication() = default;
};

constexpr IID IID_IApplication{0x0EA1C43B, 0x6D2F, 0x4A35, {0x9D, 0x39, 0xF9, 0xF2, 0xB9, 0xC0, 0xC1, 0xA8}};
constexpr IID DIID_EApplication{0xDC34E883, 0x095F, 0x4F52, {0xAF, 0xE9, 0xC0, 0x1F, 0xD6, 0x49, 0xEB, 0x56}};

constexpr DISPID DISPID_SLIDESHOWBEGIN = 2011;
constexpr DISPID DISPID_SLIDESHOWNEXTBUILD = 2012;
constexpr DISPID DISPID_SLIDESHOWNEXTSLIDE = 2013;
constexpr DISPID DISPID_SLIDESHOWEND = 2014;
